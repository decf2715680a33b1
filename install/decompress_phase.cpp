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
            // Any file left packed leaves the installation not complete. A cause that would
            // fail every file still to come ends the phase with its one message, the files not
            // yet reached left packed: a temporary file that cannot be made (its name blocked,
            // the directory read-only or out of inodes; the name is the same for every file),
            // or a full disk.
            if (result != 0) ret = 1;
            if (result == 1 || (result != 0 && zeph::UncompressTargetFull())) return ret;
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

}  // namespace install
