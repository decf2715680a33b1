#pragma once
// The installer's screen and keyboard routines, used by every dialog and phase.

namespace install {

// Colours of the installer screens.
inline constexpr int BLUE = 1;
inline constexpr int CYAN = 3;
inline constexpr int RED = 4;
inline constexpr int LIGHTCYAN = 11;
inline constexpr int LIGHTRED = 12;
inline constexpr int LIGHTMAGENTA = 13;
inline constexpr int YELLOW = 14;
inline constexpr int WHITE = 15;

// Keys as getkey gives them: extended keys are 255 + scan code.
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_ESC = 27;
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_HOME = 326;
inline constexpr int KEY_LEFT = 330;
inline constexpr int KEY_RIGHT = 332;
inline constexpr int KEY_END = 334;
inline constexpr int KEY_DEL = 338;

int getkey();
void sysbeep();
void cleartext();  // rows 7-24
void drawbox(int x1, int x2, int y1, int y2, int color);
void drawscreen1();
void drawscreen2();

// The credit line of the first screen: the company that licensed the install program.
extern const char CREDIT_LINE[];

}  // namespace install
