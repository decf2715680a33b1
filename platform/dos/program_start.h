#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/drives.h"

namespace zeph {

// The program's parameters as DOS gives them: blank-separated words after the program name.
struct ProgramArgs {
    std::string host_path;            // argv[0] as the shell gave it
    std::vector<std::string> params;  // argv[1..]
};

// The program's own path as DOS gives it to the program: the DOS path of the executable when
// it lies under a mapped drive ("A:\INSTALL", the upper-case 8.3 form of each name), else an
// empty string (also when a name on the way is no 8.3 name). Of several drives that hold it,
// the one whose directory is nearest to it, then the lowest letter.
std::string program_dos_path(const Drives& drives, const std::filesystem::path& executable);

// The running executable on the host (/proc/self/exe), empty when it cannot be read.
std::filesystem::path host_executable();

}  // namespace zeph
