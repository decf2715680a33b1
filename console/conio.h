#pragma once
// The text screen and keyboard as the programs call them: 1-based (column, row) coordinates,
// the cursor relative to the active window. They act on the active Console
// (zeph::Active<zeph::Console>, installed by the program's start-up or a test).
#include <cstdint>

struct text_info {
    unsigned char winleft, wintop, winright, winbottom;
    unsigned char attribute, normattr;
    unsigned char currmode;
    unsigned char screenheight, screenwidth;
    unsigned char curx, cury;
};

void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex();
int wherey();
void clrscr();
void clreol();
void insline();
void delline();
void textcolor(int color);
void textbackground(int color);
void textattr(int attribute);
void gettextinfo(text_info* info);

int putch(int ch);
int cputs(const char* text);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void putcell(unsigned offset, unsigned char ch, unsigned char attribute);
// Copies the cells of a screen rectangle (screen coordinates), character and attribute for
// each, row by row; 0 when the rectangle is not on the screen.
int gettext(int left, int top, int right, int bottom, void* destination);
void _setcursortype(int shape);  // 0 hidden, 1 solid block, 2 underline

int getch();
int kbhit();

// The screen's height follows the display's (a terminal's rows, or the setting), as a program
// that switched to a taller text mode: on, the screen takes the height the display offers now
// and again whenever the program looks below. Off (the start): 25 rows.
void follow_display_rows(int on);
// 1 when the screen has just taken another height: the program lays itself out again.
int screen_rows_changed();
// Waits until a key is waiting (1), or the screen has taken another height (0).
int wait_key_or_rows();

void delay(unsigned ms);
// The program stood still outside the PC for us microseconds (a host file still being read):
// the clock counts them, so keys due meanwhile come due.
void waited_outside(std::uint64_t us);
void sound(unsigned hz);
void nosound();

// The Ctrl-Break check of console input and output (on at program start).
void setcbrk(int on);
int getcbrk();
