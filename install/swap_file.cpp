/*
 * Builds a file of one repeated byte value by filling the shared pDest block once and writing it
 * until size is used up. Short writes and a failed close both clear whole, which leads to the
 * single exit that deletes the file.
 */
#include "install/swap_file.h"

#include <cstdio>

#include "install/error_box.h"
#include "install/screens.h"
#include "install/state.h"
#include "platform/dos/dos.h"

namespace install {

int DoSwap(const char* dir, const char* filename, std::int32_t size, int data) {
    const long cbLocalBuffer = DESTSIZE;
    // pDest must already hold DESTSIZE bytes, and their old contents are lost here.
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
    // A size of 150000 takes two blocks of 65500 here and leaves 19000 for the write below.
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
