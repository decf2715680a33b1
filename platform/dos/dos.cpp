/*
 * Forwards DOS-style calls to the active Drives object and keeps no state of its own. Results pass
 * through unchanged, and error() asks the same object for the last error. tell and getcwd are
 * built from other calls of Drives, and hardresume leaves by an exception instead of returning.
 */
#include "platform/dos/dos.h"

#include <cstdlib>

#include "platform/core/active.h"
#include "platform/dos/drives.h"

namespace dos {
namespace {

// Asked for in each call rather than stored, so the calls follow whichever Drives is active.
zeph::Drives& drives() {
    return zeph::Active<zeph::Drives>::get();
}

}  // namespace

int error() {
    return drives().last_error();
}
int getdisk() {
    return drives().getdisk();
}
int setdisk(int drive) {
    return drives().setdisk(drive);
}
std::string getcwd() {
    return drives().current_dir_text(drives().getdisk());
}
int chdir(const char* path) {
    return drives().chdir(path);
}
int mkdir(const char* path) {
    return drives().mkdir(path);
}
int unlink(const char* path) {
    return drives().unlink(path);
}
int rename(const char* from, const char* to) {
    return drives().rename(from, to);
}

int replace(const char* from, const char* to) {
    return drives().replace(from, to);
}
// ff is dereferenced at once, so it must not be null; the same goes for findnext and for df in
// getdfree.
int findfirst(const char* path, ffblk* ff, int attrib) {
    return drives().findfirst(path, *ff, attrib);
}
int findnext(ffblk* ff) {
    return drives().findnext(*ff);
}
void getdfree(int drive, dfree* df) {
    drives().getdfree(drive, *df);
}
int open(const char* path, int access) {
    return drives().open(path, access);
}
int creat(const char* path) {
    return drives().creat(path);
}
long read(int handle, void* buf, unsigned count) {
    return drives().read(handle, buf, count);
}
long write(int handle, const void* buf, unsigned count) {
    return drives().write(handle, buf, count);
}
long lseek(int handle, long offset, int whence) {
    return drives().lseek(handle, offset, whence);
}
long tell(int handle) {
    // Seeking by 0 from the current position (whence 1) moves nothing and yields the position.
    return drives().lseek(handle, 0, 1);
}
int close(int handle) {
    return drives().close(handle);
}

void harderr(int (*handler)(int code)) {
    drives().set_critical_handler(handler);
}

void hardresume(int action) {
    // Outside a handler there is no failed operation to resume: a fault of the program.
    if (!drives().in_critical_handler()) std::abort();
    // The exception leaves the handler from any depth of calls, so a handler must not swallow it
    // with a catch of its own.
    throw HardResume{action};
}

}  // namespace dos
