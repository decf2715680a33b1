#pragma once
// The copy phase: the seven disks asked for, recognised by their markers and copied into the
// target directory with a spinner and the overall percentage.

namespace install {

// The first prompt line before the drive (its digit at DIGIT_POS), and the box of a wrong disk.
inline constexpr char DISK_PROMPT[] = "Insert Zeph disk number  1  in drive ";
inline constexpr int DIGIT_POS = 25;
inline constexpr char WRONG_DISK[] = "Not the right disk";

// 0 when all seven lists were copied; 1 when the user quit at a disk prompt or a file could
// not be copied (its message has been shown).
int copyfiles(const char* drive, const char* dir);
// Shows the prompt and waits until the marker filnam can be found: 0, or 1 on Esc.
int Intermid(const char* msg1, const char* msg2, const char* filnam);
// Copies drive + filename into the current directory: 0, or 1 after a message and a key (the
// partial copy removed).
int CopyFile(const char* drive, const char* filename);

}  // namespace install
