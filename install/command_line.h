#pragma once
// The install program's command line: the disks to install from, the target drive, and the run
// with no one at the keys.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/settings.h"

namespace install {

struct CommandLine {
    bool yes = false;                   // --yes: the dialogs answered, progress on stderr
    std::optional<std::string> target;  // --target DIR: drive C:
    std::vector<std::string> disks;     // drive A:, in disk order
    bool help = false, version = false;
    std::string error;  // a usage error, one line without the command's name
};

// GNU style: options anywhere before "--", --target DIR or --target=DIR.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The keys that answer the drive dialog with the drive that holds the disks, and the
// directory dialog and disk 1's prompt with Enter.
std::string unattended_keys(char drive);

// Applies the command line to the settings: the disks become drive A: and --target drive C:;
// --yes sets the headless display with unattended_keys. Returns the message that refuses the
// run (it names `command`), or "". Nothing is made on the disk.
std::string apply_command_line(const CommandLine& line, zeph::Settings& settings,
                               const std::string& command);

// Makes --target's directory if it is missing, like mkdir -p, once the machine stands (so that
// a run refused at start leaves nothing). The message that refuses the run, or "".
std::string make_target(const CommandLine& line, const std::string& command);

}  // namespace install
