#include "install/error_box.h"

#include <string>

#include "console/conio.h"
#include "install/screens.h"
#include "platform/dos/dos.h"

namespace install {

void error(const char* st) {
    cleartext();
    // Past 74 characters the frame would leave the screen. Only a path can make a message that
    // long, and the path field shows the path in full meanwhile.
    std::string text = st;
    if (text.size() > ERROR_WIDTH) text = text.substr(0, ERROR_WIDTH - 3) + "...";
    int lng = static_cast<int>(text.size());
    int x = (80 - lng) / 2;
    clearerror();
    drawbox(x - 2, x + lng + 1, 21, 23, LIGHTMAGENTA);
    textcolor(RED);
    gotoxy(37, 21);
    cputs(" Error ");
    textcolor(LIGHTRED);
    gotoxy(x, 22);
    cputs(text.c_str());
    textcolor(YELLOW);
}

void clearerror() {
    for (int row = 21; row <= 23; ++row) {
        gotoxy(1, row);
        clreol();
    }
}

int errortrap(int err) {
    error(err == dos::critical_not_ready ? NO_DISK : "Fatal hardware error");
    for (;;) {
        int key = getkey();
        if (key == KEY_ENTER) {
            clearerror();
            dos::hardresume(dos::resume_retry);
        }
        if (key == KEY_ESC) {
            clrscr();
            dos::hardresume(dos::resume_abort);
        }
    }
}

}  // namespace install
