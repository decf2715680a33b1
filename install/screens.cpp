/*
 * Reads keys and draws the fixed parts of the screen. Drawing routines that change the colour go
 * back to yellow, which later text relies on.
 */
#include "install/screens.h"

#include <initializer_list>

#include "console/conio.h"

namespace install {

const char CREDIT_LINE[] = "Install program licensed from Corvane Software Systems";

int getkey() {
    int c = getch();
    // Extended keys arrive as two codes: Home gives 0, then 71, and returns 326.
    if (c == 0) return 255 + getch();
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return c;
}

void sysbeep() {
    sound(600);
    delay(500);
    nosound();
}

// Starts below the title box on rows 2-4, which therefore stays, but wipes the credit box.
void cleartext() {
    for (int row = 7; row <= 24; ++row) {
        gotoxy(1, row);
        clreol();
    }
}

void drawbox(int x1, int x2, int y1, int y2, int color) {
    textcolor(color);
    // The top and bottom edges with their corners come first, then the sides between them.
    for (int y : {y1, y2}) {
        gotoxy(x1, y);
        putch(y == y1 ? 0xC9 : 0xC8);
        for (int x = x1 + 1; x < x2; ++x) putch(0xCD);
        putch(y == y1 ? 0xBB : 0xBC);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        gotoxy(x1, y);
        putch(0xBA);
        gotoxy(x2, y);
        putch(0xBA);
    }
    textcolor(YELLOW);
}

void drawscreen1() {
    clrscr();
    drawbox(24, 57, 2, 4, CYAN);
    textcolor(WHITE);
    gotoxy(26, 3);
    cputs("Zeph Hard Disk Install Program");
    textcolor(YELLOW);
    gotoxy(21, 7);
    cputs("Enter the Floppy Disk Drive (A:  or  B:)");
    gotoxy(21, 8);
    cputs("where you will put the Zeph master disks");
    gotoxy(15, 16);
    cputs("Press ENTER to continue or ESC to quit installation");
    drawbox(12, 72, 22, 24, CYAN);
    textcolor(WHITE);
    gotoxy(14, 23);
    cputs(CREDIT_LINE);
    textcolor(YELLOW);
}

// Replaces only the two question lines; the rest of the first screen stays.
void drawscreen2() {
    gotoxy(21, 7);
    clreol();
    cputs("Enter the Hard Disk Drive and Directory");
    gotoxy(21, 8);
    clreol();
    cputs(" where you would like to install Zeph");
}

}  // namespace install
