#pragma once
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zeph {

// What the host says of a program when asked with --help or --version.
struct ProgramAbout {
    // The program's name in the settings' table (platform/core/settings.toml), whose rows for
    // it the help lists; also the command's name when that is not known.
    const char* name;
    // The program's usage, plain UTF-8 lines, for the name it was started by.
    std::function<std::string(const std::string& command)> usage;
    const char* manual = nullptr;  // a bundled document the help says where to find
    std::string version_note;      // said after the version, on the same line
};

// --help or --version as the only argument: the usage or one version line on out, and the
// exit status 0 (2 when out could not take it, said on standard error). Every other command
// line is the program's: nullopt.
std::optional<int> answer_host_option(int argc, char** argv, const ProgramAbout& about,
                                      std::FILE* out = stdout);

// The name the program was started by (argv[0] without its directory), or fallback.
std::string command_name(int argc, char** argv, const char* fallback);

// The ZEPH_* settings that program reads, a heading and one line each; empty when it reads
// none.
std::string settings_help(std::string_view program);

}  // namespace zeph
