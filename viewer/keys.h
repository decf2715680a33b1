#pragma once

namespace viewer {

// One whole key from the keyboard: its code, or KEY_EXTENDED + the scan code of an extended
// key (which getch hands out as 0 and then the scan code).
constexpr int KEY_EXTENDED = 256;
int read_key();

}  // namespace viewer
