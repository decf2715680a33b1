/*
 * Copies the product's files disk by disk into the target directory. copyfiles prompts for the
 * first disk, makes the target directory current, then has copylist pass each name of a disk's
 * list to CopyFile, which creates the file by its bare name and so depends on that directory
 * change. The shared filesloaded drives the percentage, and the shared fbglobal receives the
 * marker searches. A failed copy or Esc comes back as 1 and ends the phase.
 */
#include "install/copy_engine.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "console/conio.h"
#include "install/disk_tables.h"
#include "install/error_box.h"
#include "install/screens.h"
#include "install/state.h"
#include "platform/dos/dos.h"

namespace install {
namespace {

// Must stay within the 65,535 bytes that one DOS call can move.
constexpr unsigned COPYBUFSIZE = 65000;

unsigned index = 0;  // spinner phase, kept for the whole run

void show_percentage() {
    gotoxy(39, 11);
    cputs("   ");
    gotoxy(39, 11);
    // Integer division rounds down: with 268 files in all, 100 copied ones show 37%.
    cprintf("%3d%% complete", filesloaded * 100 / totalfiles);
}

void spin() {
    static const char spinner[] = "\\|/-";
    gotoxy(55, 11);
    putch(spinner[index]);
    index = (index + 1) % 4;
}

int failed(const char* what, const char* filename) {
    char msg[80];
    std::snprintf(msg, sizeof msg, "%s%s.  Press any key...", what, filename);
    error(msg);
    getkey();
    return 1;
}

int copylist(const char* drive, int disk) {
    for (int i = 0; i < diskcount[disk]; ++i)
        if (CopyFile(drive, disks[disk][i]) != 0) return 1;
    sysbeep();
    return 0;
}

}  // namespace

int Intermid(const char* msg1, const char* msg2, const char* filnam) {
    cleartext();
    // asks_for_disk looks for the prompt at column 23 of row 11, so the two positions must agree.
    gotoxy(23, 11);
    cputs(msg1);
    gotoxy(15, 13);
    cputs(msg2);
    for (;;) {
        int key = getkey();
        if (key != KEY_ENTER && key != KEY_ESC) continue;
        clearerror();
        if (key == KEY_ESC) return 1;
        // Enter alone is not enough: until the marker is found the loop goes back to waiting for a
        // key.
        if (dos::findfirst(filnam, &fbglobal, 0) == 0) return 0;
        error(WRONG_DISK);
    }
}

int CopyFile(const char* drive, const char* filename) {
    std::string source = std::string(drive) + filename;
    int in = dos::open(source.c_str(), 0);
    if (in == -1) return failed("Unable to read from the floppy disk: ", filename);
    int out = dos::creat(filename);
    if (out == -1) {
        dos::close(in);
        return failed("Unable to create file on the hard disk: ", filename);
    }
    long textsize = dos::lseek(in, 0, 2);
    dos::lseek(in, 0, 0);

    // A file that cannot be copied whole is removed, so that no partial file is taken for the
    // product's own.
    const char* problem = textsize < 0 ? "Unable to read from the floppy disk: " : nullptr;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[COPYBUFSIZE]);
    if (!buffer && !problem) problem = "Unable to allocate filebuffer for read: ";
    long bytesread = 0;
    // An empty file skips the loop and is still created and counted.
    while (!problem && bytesread < textsize) {
        long n = dos::read(in, buffer.get(), COPYBUFSIZE);
        // The size is known beforehand, so an end of file before textsize is a failure as well.
        if (n <= 0) {
            problem = "Unable to read from the floppy disk: ";
            break;
        }
        if (dos::write(out, buffer.get(), static_cast<unsigned>(n)) != n)
            problem = "Unable to write to the hard disk: ";
        bytesread += n;
        spin();
    }
    buffer.reset();
    dos::close(in);
    // The close stands first in the condition so that it runs even after a problem; the earlier
    // problem then keeps its message.
    if (dos::close(out) != 0 && !problem) problem = "Unable to write to the hard disk: ";
    if (problem) {
        dos::unlink(filename);
        return failed(problem, filename);
    }
    ++filesloaded;
    show_percentage();
    return 0;
}

int copyfiles(const char* drive, const char* dir) {
    char msg1[80], msg2[80], marker[80];
    std::snprintf(msg1, sizeof msg1, "%s%s", DISK_PROMPT, drive);
    std::snprintf(msg2, sizeof msg2, "Press Enter to continue or Esc to quit installation");

    std::snprintf(marker, sizeof marker, "%s%s", drive, diskmarker[0]);
    if (Intermid(msg1, msg2, marker) != 0) return 1;
    cleartext();
    gotoxy(24, 11);
    cputs("Copying files,   0% complete");
    // Skips the drive letter and the colon: "C:\ZEPH" is passed as "\ZEPH".
    if (dos::chdir(dir + 2) != 0) {
        error("Unable to change to the target directory.  Press any key...");
        getkey();
        return 1;
    }
    if (copylist(drive, 0) != 0) return 1;

    for (int disk = 1; disk < 7; ++disk) {
        std::snprintf(marker, sizeof marker, "%s%s", drive, diskmarker[disk]);
        if (dos::findfirst(marker, &fbglobal, 0) != 0) {
            // The index counts from 0 and the prompt from 1, so index 1 writes '2' and index 6
            // writes '7'.
            msg1[DIGIT_POS] = static_cast<char>('1' + disk);
            if (Intermid(msg1, msg2, marker) != 0) return 1;
        } else {
            error(WRONG_DISK);
        }
        cleartext();
        gotoxy(24, 11);
        // Blanks the percentage until the next file is copied; progress() reads the row meanwhile
        // as a label without a number.
        cputs("Copying files,              ");
        if (copylist(drive, disk) != 0) return 1;
    }
    return 0;
}

}  // namespace install
