#include "platform/core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/core/outside_text.h"

namespace zeph {
namespace {

std::string refusal(const char* name, const std::string& value, const char* accepted) {
    return std::string(name) + ": '" + outside_text(value) +
           "' is not understood; accepted values: " + accepted;
}

std::string parent_of(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// 0 when a directory exists at path that files can be made in, else why not (an errno).
int usable_directory(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    return ::access(path.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// 0 when the file at path can be written (appended to, or made), else why not. Nothing is
// made here: a setting the program never uses leaves no trace.
int writable_file(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
    }
    return errno == ENOENT ? usable_directory(parent_of(path)) : errno;
}

// 0 when pictures can be written into path: the directory itself, or the nearest existing
// directory above it, where the missing ones will be made.
int picture_directory(const std::string& path) {
    std::string at = path;
    struct stat st {};
    while (::stat(at.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        std::string up = parent_of(at);
        if (up == at) return ENOENT;
        at = up;
    }
    return usable_directory(at);
}

std::string cannot_use(const char* name, const char* what, const std::string& path, int e) {
    return std::string(name) + ": cannot " + what + " '" + outside_text(path) +
           "': " + std::strerror(e);
}

// Picks the enum value whose name equals the variable's value; an unset variable keeps dflt.
template <typename E>
bool choose(const EnvLookup& lookup, const char* name,
            std::initializer_list<std::pair<const char*, E>> table, const char* accepted, E& out,
            std::string& error) {
    auto value = lookup(name);
    if (!value) return true;
    for (const auto& [text, e] : table) {
        if (*value == text) {
            out = e;
            return true;
        }
    }
    error = refusal(name, *value, accepted);
    return false;
}

std::vector<std::string> split_colon(const std::string& s) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto end = s.find(':', start);
        parts.push_back(s.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

SettingsResult read_settings(const EnvLookup& lookup, bool stdio_is_terminal) {
    SettingsResult r;
    Settings& s = r.settings;
    s.display = stdio_is_terminal ? Settings::Display::terminal : Settings::Display::headless;
    using D = Settings::Display;
    using V = Settings::Video;
    using C = Settings::Cpu;
    using F = Settings::Fm;
    using P = Settings::Cells;
    if (!choose(lookup, "ZEPH_DISPLAY",
                {{"terminal", D::terminal}, {"headless", D::headless}, {"window", D::window}},
                "terminal, headless, window", s.display, r.error) ||
        !choose(lookup, "ZEPH_VIDEO", {{"vga", V::vga}, {"ega", V::ega}}, "vga, ega", s.video,
                r.error) ||
        !choose(lookup, "ZEPH_CPU", {{"286", C::i286}, {"8086", C::i8086}}, "286, 8086", s.cpu,
                r.error) ||
        !choose(lookup, "ZEPH_FM", {{"opl2", F::opl2}, {"none", F::none}}, "opl2, none", s.fm,
                r.error) ||
        !choose(lookup, "ZEPH_CELLS",
                {{"auto", P::automatic}, {"quadrants", P::quadrants}, {"braille", P::braille}},
                "auto, quadrants, braille", s.cells, r.error) ||
        !choose(lookup, "ZEPH_INTRO", {{"on", true}, {"off", false}}, "on, off", s.intro,
                r.error)) {
        return r;
    }
    if (auto audio = lookup("ZEPH_AUDIO")) {
        if (*audio == "auto") {
            s.audio = Settings::Audio::automatic;
        } else if (*audio == "none") {
            s.audio = Settings::Audio::none;
        } else if (audio->rfind("wav:", 0) == 0 && audio->size() > 4) {
            s.audio = Settings::Audio::wav;
            s.wav_path = audio->substr(4);
        } else {
            r.error = refusal("ZEPH_AUDIO", *audio, "auto, none, wav:PATH");
            return r;
        }
    }
    if (auto keys = lookup("ZEPH_KEYS")) s.keys = *keys;
    if (auto f = lookup("ZEPH_SCREEN"); f && !f->empty()) s.screen_file = *f;
    if (auto d = lookup("ZEPH_PICTURES"); d && !d->empty()) s.pictures_dir = *d;
    if (auto f = lookup("ZEPH_FONT")) {
        if (f->empty()) {
            r.error = refusal("ZEPH_FONT", *f, "a PSF console font file");
            return r;
        }
        s.font_path = *f;
    }
    if (auto p = lookup("ZEPH_LPT1")) {
        if (p->empty() || *p == "|") {
            r.error = refusal("ZEPH_LPT1", *p, "a file path, or |COMMAND");
            return r;
        }
        s.lpt1 = *p;
    }
    for (int i = 0; i < 26; ++i) {
        std::string name = "ZEPH_DRIVE_";
        name += static_cast<char>('A' + i);
        auto v = lookup(name.c_str());
        if (!v) continue;
        auto dirs = split_colon(*v);
        for (const auto& d : dirs) {
            if (d.empty()) {
                r.error = refusal(name.c_str(), *v,
                                  "a host directory or disk image, or several separated by ':'");
                return r;
            }
        }
        s.drives[i] = dirs;
    }
    return r;
}

std::string check_setting_files(const Settings& s) {
    if (s.screen_file)
        if (int e = writable_file(*s.screen_file))
            return cannot_use("ZEPH_SCREEN", "write to", *s.screen_file, e);
    if (s.pictures_dir)
        if (int e = picture_directory(*s.pictures_dir))
            return cannot_use("ZEPH_PICTURES", "write pictures into", *s.pictures_dir, e);
    if (s.audio == Settings::Audio::wav)
        if (int e = writable_file(s.wav_path))
            return cannot_use("ZEPH_AUDIO", "write to", s.wav_path, e);
    if (s.lpt1 && (*s.lpt1)[0] != '|')
        if (int e = writable_file(*s.lpt1)) return cannot_use("ZEPH_LPT1", "write to", *s.lpt1, e);
    return "";
}

bool terminal_at_hand() {
    if (!isatty(STDOUT_FILENO)) return false;
    if (isatty(STDIN_FILENO)) return true;
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return false;
    ::close(tty);
    return true;
}

SettingsResult read_process_settings() {
    bool tty = terminal_at_hand();
    return read_settings(
        [](const char* name) -> std::optional<std::string> {
            const char* v = std::getenv(name);
            if (!v) return std::nullopt;
            return std::string(v);
        },
        tty);
}

}  // namespace zeph
