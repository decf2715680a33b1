#include "platform/core/host_options.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace zeph {
namespace {

namespace fs = std::filesystem;

struct SettingLine {
    unsigned parts;
    const char* text;
};

// One line each, in the order of the manual's table; at most 79 columns.
constexpr SettingLine SETTING_LINES[] = {
    {HOST_SCREEN,
     "  ZEPH_DISPLAY   terminal, window or headless (default: terminal on a terminal)"},
    {HOST_SCREEN, "  ZEPH_KEYS      headless: the keys to type, a key script: PgDn \"text\" Esc"},
    {HOST_SCREEN, "  ZEPH_SCREEN    headless: a file to append a text picture of the screen to"},
    {HOST_SCREEN, "  ZEPH_PICTURES  headless: a directory for PNG pictures of the screen"},
    {HOST_SCREEN, "  ZEPH_FONT      a PSF console font for the text of the window and pictures"},
    {HOST_DRIVES, "  ZEPH_DRIVE_x   drive x: a directory or FAT image; several with : (a changer)"},
    {HOST_PRINTER, "  ZEPH_LPT1      the printer: a file to append to, or |COMMAND (default: lp)"},
    {HOST_INTRO, "  ZEPH_INTRO     on or off: off starts the viewer without the intro"},
    {HOST_INTRO, "  ZEPH_VIDEO     vga or ega: the display adapter the intro finds"},
    {HOST_INTRO, "  ZEPH_CPU       286 or 8086: the processor the intro finds"},
    {HOST_INTRO, "  ZEPH_FM        opl2 or none: whether an FM card answers"},
    {HOST_INTRO, "  ZEPH_CELLS     auto, quadrants or braille: the intro's picture on a terminal"},
    {HOST_SCREEN, "  ZEPH_AUDIO     auto, none or wav:PATH: where music and tones go"},
};

// The bundled documents lie at the same place relative to the program in the build tree and
// in an installation (bin/ and share/doc/zeph/ by default).
std::string manual_line(const char* manual) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path path = (exe.parent_path() / ZEPH_DOCS_FROM_BIN / manual).lexically_normal();
    if (ec || !fs::is_regular_file(path, ec))
        return std::string("Manual: ") + manual + ", not found beside this program\n";
    return "Manual: " + path.string() + "\n";
}

}  // namespace

std::string command_name(int argc, char** argv, const char* fallback) {
    if (argc < 1 || !argv[0] || !*argv[0]) return fallback;
    std::string name = fs::path(argv[0]).filename().string();
    return name.empty() ? fallback : name;
}

std::string settings_help(unsigned parts) {
    std::string text = "Settings of the emulated PC, from the environment:\n";
    for (const SettingLine& line : SETTING_LINES)
        if (line.parts & parts) text += std::string(line.text) + "\n";
    return text;
}

std::optional<int> answer_host_option(int argc, char** argv, const ProgramAbout& about,
                                      std::FILE* out) {
    if (argc != 2) return std::nullopt;
    std::string_view option = argv[1];
    if (option != "--help" && option != "--version") return std::nullopt;
    std::string command = command_name(argc, argv, about.name);
    std::string text;
    if (option == "--version") {
        text = command + " (Zeph disk tools) " ZEPH_VERSION;
        if (!about.version_note.empty()) text.append(", ").append(about.version_note);
        text += '\n';
    } else {
        text = about.usage(command);
        if (about.parts) text.append("\n").append(settings_help(about.parts));
        if (about.manual) text.append("\n").append(manual_line(about.manual));
    }
    // An answer that could not be written (a full disk, a closed output) is no success.
    std::fputs(text.c_str(), out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "%s: write error: %s\n", command.c_str(), std::strerror(errno));
        return 2;
    }
    return 0;
}

}  // namespace zeph
