#include "platform/core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/outside_text.h"

namespace zeph {
namespace {

// The value is quoted through outside_text because it comes from the environment; name and
// accepted are the program's own words and go in as they are.
std::string refusal(const char* name, const std::string& value, const char* accepted) {
    return std::string(name) + ": '" + outside_text(value) +
           "' is not understood; accepted values: " + accepted;
}

// Works on the text alone. Repeated calls settle on "/" or ".": "/tmp/x" gives "/tmp", then "/",
// then "/" again. picture_directory relies on this to end its loop.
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
    // Making a file in a directory takes search permission (X_OK) as well as write permission.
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
    // A missing file is fine as long as its directory could take it. Just one level is looked at:
    // for "out/a.wav" without a directory "out", the result is ENOENT.
    return errno == ENOENT ? usable_directory(parent_of(path)) : errno;
}

// 0 when pictures can be written into path: the directory itself, or the nearest existing
// directory above it, where the missing ones will be made.
int picture_directory(const std::string& path) {
    std::string at = path;
    struct stat st {};
    // Climbs until something exists: with only "/home" there, "/home/pics/new" is tried, then
    // "/home/pics", then "/home", whose permissions decide. An error other than ENOENT ends the
    // climb, as it does not say that the directory is merely missing.
    while (::stat(at.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        std::string up = parent_of(at);
        // The parent of "/" or "." is itself, so without this test the loop would never end.
        if (up == at) return ENOENT;
        at = up;
    }
    return usable_directory(at);
}

std::string cannot_use(const char* name, const char* what, const std::string& path, int e) {
    return std::string(name) + ": cannot " + what + " '" + outside_text(path) +
           "': " + std::strerror(e);
}

// The readers of the table's kinds of value (settings.toml). Each leaves its member as it is
// when the variable is unset, and says false with the refusal in error when the value is not
// understood.

template <typename E>
struct Choice {
    const char* text;
    E value;
    std::string* path = nullptr;  // the rest of the value after text, which ends in ':'
};

template <typename E>
bool read_choice(const EnvLookup& lookup, const char* name,
                 std::initializer_list<Choice<E>> choices, const char* accepted, E& out,
                 std::string& error) {
    auto value = lookup(name);
    if (!value) return true;
    for (const Choice<E>& c : choices) {
        if (c.path ? value->starts_with(c.text) && value->size() > std::strlen(c.text)
                   : *value == c.text) {
            out = c.value;
            if (c.path) *c.path = value->substr(std::strlen(c.text));
            return true;
        }
    }
    error = refusal(name, *value, accepted);
    return false;
}

bool read_text(const EnvLookup& lookup, const char* name, std::string& out) {
    if (auto value = lookup(name)) out = *value;
    return true;
}

// A count from minimum to maximum, or the word that leaves it 0 (the default).
bool read_count(const EnvLookup& lookup, const char* name, const char* word, int minimum,
                int maximum, const char* accepted, int& out, std::string& error) {
    auto value = lookup(name);
    if (!value || *value == word) return true;
    const std::string& v = *value;
    const bool digits = !v.empty() && v.size() <= 3 &&
                        v.find_first_not_of("0123456789") == std::string::npos && v[0] != '0';
    const int n = digits ? std::stoi(v) : 0;
    if (n < minimum || n > maximum) {
        error = refusal(name, v, accepted);
        return false;
    }
    out = n;
    return true;
}

// What an empty value of a path setting is.
enum class Empty { unset, refused };

bool read_path(const EnvLookup& lookup, const char* name, Empty empty,
               std::initializer_list<const char*> refused, const char* accepted,
               std::optional<std::string>& out, std::string& error) {
    auto value = lookup(name);
    if (!value) return true;
    if (value->empty() && empty == Empty::unset) return true;
    bool refuse = value->empty();
    for (const char* r : refused) refuse = refuse || *value == r;
    if (refuse) {
        error = refusal(name, *value, accepted);
        return false;
    }
    out = *value;
    return true;
}

std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto end = s.find(separator, start);
        parts.push_back(s.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// prefix followed by each drive letter: one disk, or several separated by ':' (a changer) or
// by '+' (a disk set, marked in *sets), not both, no part empty. A value that names an
// existing file or directory whole is that one disk, so that a path holding ':' or '+' (a
// folder "c++") still works.
bool read_drives(const EnvLookup& lookup, const char* prefix, const char* accepted,
                 std::array<std::vector<std::string>, 26>& drives, std::array<bool, 26>* sets,
                 std::string& error) {
    for (int i = 0; i < 26; ++i) {
        std::string name = prefix;
        name += static_cast<char>('A' + i);
        auto value = lookup(name.c_str());
        if (!value) continue;
        struct stat st {};
        bool whole = !value->empty() && ::stat(value->c_str(), &st) == 0;
        bool changer = value->find(':') != std::string::npos;
        bool set = sets && value->find('+') != std::string::npos;
        std::vector<std::string> parts = whole || (changer && set)
                                             ? std::vector<std::string>{*value}
                                             : split(*value, set ? '+' : ':');
        bool refused = !whole && changer && set;
        for (const auto& part : parts) refused = refused || part.empty();
        if (refused) {
            error = refusal(name.c_str(), *value, accepted);
            return false;
        }
        drives[i] = std::move(parts);
        if (sets) (*sets)[i] = !whole && set;
    }
    return true;
}

#include "settings_read.inc"

}  // namespace

SettingsResult read_settings(const EnvLookup& lookup, bool stdio_is_terminal) {
    SettingsResult r;
    read_table(lookup, stdio_is_terminal, r.settings, r.error);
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
    if (s.lpt1) {
        std::string file = s.lpt1->starts_with("utf8:") ? s.lpt1->substr(5) : *s.lpt1;
        if (file[0] != '|')
            if (int e = writable_file(file)) return cannot_use("ZEPH_LPT1", "write to", file, e);
    }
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
