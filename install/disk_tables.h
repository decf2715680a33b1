#pragma once

namespace install {

extern const char* const disk_1[2];
extern const char* const disk_2[35];
extern const char* const disk_3[30];
extern const char* const disk_4[8];
extern const char* const disk_5[16];
extern const char* const disk_6[27];
extern const char* const disk_7[150];

// The marker file of each disk, in lower case.
extern const char* const diskmarker[7];
// The lists by disk, 0 = disk 1, and their lengths.
extern const char* const* const disks[7];
extern const short diskcount[7];
extern const short totalfiles;  // the names of all seven lists

}  // namespace install
