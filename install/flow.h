#pragma once
// The installer's flow from the first screen to the closing message.

namespace install {

// The floppy drive letter preset from the program's own DOS path and the current drive
// (0 = A): A or B when the program was started from there, else the current drive if it is
// A or B, else A.
char preset_drive(const char* progpath, int curdisk);

// The whole installation. progpath is the program's own DOS path ("" when there is none).
// Returns the exit status: 0 complete, 1 not complete (an abort in the critical-error
// handler ends the program with 4 from inside).
int install_main(const char* progpath);

}  // namespace install
