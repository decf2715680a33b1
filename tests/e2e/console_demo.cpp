// A small program on the console for the end-to-end tests of the terminal display: a plain
// line, then a full screen with box characters and every colour; each key read is listed in a
// scrolling log; Esc ends with a closing message, x with status 7, ! with a crash, e writes a
// line to standard error.
#include <cstdio>
#include <cstdlib>

#include "console/conio.h"
#include "machine/machine.h"

namespace {

void draw_frame() {
    textattr(0x1F);
    clrscr();
    putch(201);
    for (int i = 0; i < 78; ++i) putch(205);
    putch(187);
    for (int row = 2; row < 25; ++row) {
        gotoxy(1, row);
        putch(186);
        gotoxy(80, row);
        putch(186);
    }
    gotoxy(1, 25);
    putch(200);
    for (int i = 0; i < 78; ++i) putch(205);
    // The last cell straight into the buffer, so the screen does not scroll.
    putcell(24 * 160 + 79 * 2, 188, 0x1F);
    gotoxy(30, 2);
    cputs("Zeph console demo");
    for (int c = 0; c < 16; ++c) {
        gotoxy(3 + c * 4, 4);
        textattr(c);
        textbackground(c == 0 ? 7 : 0);
        cprintf("%3d", c);
    }
    for (int b = 0; b < 8; ++b) {
        gotoxy(3 + b * 4, 5);
        textattr(b << 4 | 15);
        cputs(" bg ");
    }
    gotoxy(40, 5);
    textattr(0x8E);
    cputs("blink");
    textattr(0x1F);
    // The PC's pictures for the control codes, and block shades: each must take one cell.
    for (int c = 1; c < 32; ++c)
        putcell(5 * 160 + (2 + c) * 2, static_cast<unsigned char>(c), 0x1F);
    const unsigned char more[] = {127, 176, 177, 178, 219, 220, 223, 254};
    for (int i = 0; i < 8; ++i) putcell(5 * 160 + (35 + i) * 2, more[i], 0x1F);
    gotoxy(3, 22);
    cputs("Keys are listed above; Esc ends.");
}

void log_key(int first, int second) {
    window(1, 8, 80, 18);  // a whole-width window: its scroll is the terminal's own
    gotoxy(1, 1);
    delline();
    gotoxy(3, 11);
    textattr(0x1E);
    if (first == 0) {
        cprintf("got 0 %d", second);
    } else {
        cprintf("got %d", first);
    }
    window(1, 1, 80, 25);
    textattr(0x1F);
    gotoxy(3, 20);
    clreol();
    if (first == 0) {
        cprintf("last key: 0 %d", second);
    } else {
        cprintf("last key: %d", first);
    }
    gotoxy(80, 20);
    putch(186);
    gotoxy(3, 20);
}

}  // namespace

int main(int argc, char** argv) {
    return zeph::run_program(argc, argv, [](zeph::Machine&, const zeph::ProgramArgs&) {
        cputs("console demo: a plain line\r\n");
        textattr(0x0C);
        cputs("and a red one");
        textattr(0x07);
        cputs("\r\n");
        draw_frame();
        _setcursortype(2);
        gotoxy(3, 20);
        while (true) {
            int k = getch();
            int s = k == 0 ? getch() : 0;
            if (k == 27) break;
            if (k == 'x') return 7;
            if (k == '!') std::abort();
            if (k == 'e') std::fputs("console demo: a line on standard error\n", stderr);
            if (k == 'b') {
                sound(440);
                delay(50);
                nosound();
            }
            log_key(k, s);
        }
        textattr(0x07);
        clrscr();
        cputs("Goodbye from the console demo.\r\n");
        return 0;
    });
}
