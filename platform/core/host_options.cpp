/*
 * Answers --help and --version for a program before its own argument handling. The answer is built
 * whole as one string, from the caller's ProgramAbout, the settings table and the manual's
 * location, then written and flushed in one place. That one place decides between exit status 0
 * and 2.
 */
#include "platform/core/host_options.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace zeph {
namespace {

namespace fs = std::filesystem;

struct ProgramSettingsHelp {
    const char* program;
    const char* lines;
};

#include "settings_help.inc"

// The bundled documents lie at the same place relative to the program in the build tree and
// in an installation (bin/ and share/doc/zeph/ by default).
std::string manual_line(const char* manual) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path path = (exe.parent_path() / ZEPH_DOCS_FROM_BIN / manual).lexically_normal();
    // ec still holds the result of read_symlink here and must be tested first, because
    // is_regular_file overwrites it. Without that test a failed link would leave a relative path,
    // looked up from the current directory.
    if (ec || !fs::is_regular_file(path, ec))
        return std::string("Manual: ") + manual + ", not found beside this program\n";
    return "Manual: " + path.string() + "\n";
}

}  // namespace

std::string command_name(int argc, char** argv, const char* fallback) {
    if (argc < 1 || !argv[0] || !*argv[0]) return fallback;
    std::string name = fs::path(argv[0]).filename().string();
    // A path ending in a slash, such as "bin/", has an empty filename.
    return name.empty() ? fallback : name;
}

std::string settings_help(std::string_view program) {
    for (const ProgramSettingsHelp& help : SETTINGS_HELP)
        if (help.program == program)
            return std::string("Settings of the emulated PC, from the environment:\n") + help.lines;
    return "";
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
        // Looked up by about.name, not command, so a renamed executable still finds its settings.
        if (std::string settings = settings_help(about.name); !settings.empty())
            text.append("\n").append(settings);
        if (about.manual) text.append("\n").append(manual_line(about.manual));
    }
    // An answer that could not be written (a full disk, a closed output) is no success.
    std::fputs(text.c_str(), out);
    // fputs may only fill the buffer, so the flush brings a write error out; ferror also catches
    // one that happened earlier on the stream.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "%s: write error: %s\n", command.c_str(), std::strerror(errno));
        return 2;
    }
    return 0;
}

}  // namespace zeph
