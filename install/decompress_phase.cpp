#include "install/decompress_phase.h"

#include <cstdio>

#include "console/conio.h"
#include "install/comp_files.h"
#include "install/error_box.h"
#include "install/screens.h"
#include "install/state.h"
#include "platform/dos/dos.h"
#include "uncompress/uncompress.h"

namespace install {
namespace {

void show_percentage() {
    gotoxy(42, 11);
    cputs("   ");
    gotoxy(42, 11);
    cprintf("%3d%% complete", filesloaded * 100 / numcompfiles);
}

}  // namespace

short uncompress() {
    short ret = 0;
    filesloaded = 0;
    cleartext();
    gotoxy(21, 11);
    cputs("Uncompressing files,   0% complete");
    for (int i = 0; i < numcompfiles; ++i) {
        dos::ffblk fb;
        if (dos::findfirst(compfiles[i], &fb, 0) == 0) {
            short result = static_cast<short>(zeph::UncompressAll(compfiles[i]));
            if (result == 2) ret = 1;
        } else {
            char cmd[80];
            std::snprintf(cmd, sizeof cmd, "File is missing: %s.  Press any key...", compfiles[i]);
            error(cmd);
            getkey();
            ret = 1;
        }
        ++filesloaded;
        show_percentage();
    }
    return ret;
}

int DoSwap(const char* dir, const char* filename, std::int32_t size, int data) {
    const long cbLocalBuffer = DESTSIZE;
    for (unsigned i = 0; i < DESTSIZE; ++i) pDest[i] = static_cast<unsigned char>(data);
    char filename1[80];
    std::snprintf(filename1, sizeof filename1, "%s\\%s", dir, filename);
    char msg[80];
    int fd = dos::creat(filename1);
    if (fd == -1) {
        std::snprintf(msg, sizeof msg, "Unable to create file: %s   Press any key...", filename);
        error(msg);
        getkey();
        return 1;
    }
    bool whole = true;
    while (whole && size >= cbLocalBuffer) {
        whole = dos::write(fd, pDest, cbLocalBuffer) == cbLocalBuffer;
        size -= cbLocalBuffer;
    }
    if (whole && size != 0) whole = dos::write(fd, pDest, static_cast<unsigned>(size)) == size;
    if (dos::close(fd) != 0) whole = false;
    if (whole) return 0;
    // A short swap file would fail the product later, far from its cause.
    dos::unlink(filename1);
    std::snprintf(msg, sizeof msg, "Unable to write file: %s   Press any key...", filename);
    error(msg);
    getkey();
    return 1;
}

}  // namespace install
