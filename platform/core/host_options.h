#pragma once
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace zeph {

// The parts of the emulated PC a program uses, which decide the settings its help lists.
enum HostParts : unsigned {
    HOST_SCREEN = 1,   // display, keyboard and sound: every program on the emulated PC
    HOST_INTRO = 2,    // the intro's VGA, processor and FM card
    HOST_PRINTER = 4,  // LPT1
    HOST_DRIVES = 8,   // DOS drives
};

// What the host says of a program when asked with --help or --version.
struct ProgramAbout {
    const char* name;  // when the command's own name is not known
    // The program's usage, plain UTF-8 lines, for the name it was started by.
    std::function<std::string(const std::string& command)> usage;
    unsigned parts = 0;            // 0: not on the emulated PC, no ZEPH_* settings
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

// The ZEPH_* settings that concern a program of these parts, one line each.
std::string settings_help(unsigned parts);

}  // namespace zeph
