#include "install/flow.h"

#include <cstdio>
#include <memory>
#include <new>

#include "console/close_question.h"
#include "console/conio.h"
#include "install/copy_engine.h"
#include "install/decompress_phase.h"
#include "install/dos_files.h"
#include "install/error_box.h"
#include "install/line_editor.h"
#include "install/screens.h"
#include "install/state.h"
#include "install/swap_file.h"
#include "install/target_path.h"
#include "platform/dos/dos.h"

namespace install {
namespace {

constexpr std::int32_t SWAPSIZE = 2621440;

// Closing the window between the first file copied and the closing screen leaves the product
// half installed: the window asks first.
constexpr zeph::CloseQuestion STOP_QUESTION{
    "Stop the installation?", "The installation of Zeph will not be complete.", "Stop", "Continue",
    "the window was closed: the installation was stopped and is not complete"};

// The drive dialog: returns Enter or Esc, with drive set.
int drive_dialog() {
    for (;;) {
        gotoxy(38, 12);
        cputs(drive);
        gotoxy(38, 12);
        int key = getkey();
        while (key != 'A' && key != 'B' && key != KEY_ENTER && key != KEY_ESC) key = getkey();
        // Tested as "not a letter" rather than "Enter or Esc": GCC 12.2 at -O2 compiles the
        // latter form into a return for A and B as well (tests/install/gcc12_loop_test.cpp).
        if (key != 'A' && key != 'B') return key;
        drive[0] = static_cast<char>(key);
    }
}

// The directory dialog: returns Enter once the path is accepted and created, or Esc.
int directory_dialog() {
    drawscreen2();
    drawbox(18, 61, 11, 13, LIGHTCYAN);
    _setcursortype(1);
    int start = 0;
    for (;;) {
        if (editline(20, 12, 40, dir, start) == KEY_ESC) return KEY_ESC;
        int r = checkdir(dir);
        if (r == 0) return KEY_ENTER;
        start = r - 1;
    }
}

int closing(int attribute, int status) {
    zeph::ask_before_close(nullptr);
    textattr(attribute);
    clrscr();
    if (status == 0) {
        gotoxy(10, 10);
        cputs("Installation of Zeph complete.");
        gotoxy(10, 12);
        cputs("To run Zeph type ZEPH and press the Enter key.");
    } else {
        gotoxy(1, 12);
        cputs("Installation of Zeph not complete.");
    }
    gotoxy(1, 14);
    _setcursortype(2);
    return status;
}

}  // namespace

char preset_drive(const char* progpath, int curdisk) {
    char c = progpath[0];
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c != '\0' && c < 'C') return c;
    if (curdisk == 0 || curdisk == 1) return static_cast<char>('A' + curdisk);
    return 'A';
}

int install_main(const char* progpath) {
    reset_state();
    // The later phases need the work buffer; without it nothing can be installed.
    std::unique_ptr<unsigned char[]> work(new (std::nothrow) unsigned char[DESTSIZE]);
    if (!work) {
        cputs("Not enough memory to run the install program.\r\n");
        return 1;
    }
    pDest = work.get();
    InstallerUncompressHost uncompress_host;

    text_info saved;
    gettextinfo(&saved);
    _setcursortype(0);
    drive[0] = preset_drive(progpath, dos::getdisk());
    dos::harderr(errortrap);

    textbackground(BLUE);
    textcolor(YELLOW);
    drawscreen1();
    drawbox(36, 41, 11, 13, LIGHTCYAN);
    if (drive_dialog() == KEY_ESC) return closing(saved.attribute, 1);
    if (directory_dialog() == KEY_ESC) return closing(saved.attribute, 1);
    _setcursortype(0);
    zeph::ask_before_close(&STOP_QUESTION);
    if (copyfiles(drive, dir) != 0) return closing(saved.attribute, 1);
    if (uncompress() != 0) return closing(saved.attribute, 1);
    cleartext();
    gotoxy(26, 11);
    cputs("Creating Swap File ...");
    if (DoSwap(dir, "swap.dat", SWAPSIZE, 0) != 0) return closing(saved.attribute, 1);
    return closing(saved.attribute, 0);
}

}  // namespace install
