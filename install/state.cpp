/*
 * Storage for the state the install steps share; reset_state only nulls pDest, so it frees no
 * buffer.
 */
#include "install/state.h"

#include <cstring>

namespace install {

char drive[4] = "A:";
char dir[60] = "C:\\ZEPH";
unsigned char* pDest = nullptr;
short filesloaded = 0;
dos::ffblk fbglobal;

void reset_state() {
    std::strcpy(drive, "A:");
    std::strcpy(dir, "C:\\ZEPH");
    pDest = nullptr;
    filesloaded = 0;
    fbglobal = {};
}

}  // namespace install
