#pragma once
// The target path's checks: its form, the drive and its free space, and its directory levels.
#include <cstdint>

namespace install {

inline constexpr std::int32_t NEEDED_SPACE = 19L * 1048576L;  // the installed product

extern int slashpos[20];  // positions of the backslashes from position 3 on
extern int maxdir;        // entries of slashpos: the directory levels
extern std::int32_t harddisksize;

// 0 when the path is valid and its directories exist (then dir has no trailing backslash);
// else the error has been shown and the result is 1 + the position where editing resumes.
int checkdir(char* dir);
int makedirs(char* dir, int maxdir, const int* slashpos);

}  // namespace install
