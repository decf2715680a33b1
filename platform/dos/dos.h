#pragma once
#include <string>

#include "platform/dos/dos_types.h"

// The DOS calls of the programs, on the active drives (Active<zeph::Drives>, drives.h).
// Paths are DOS paths: an optional drive letter and colon, then 8.3 names separated by
// backslashes, relative to the drive's current directory unless they start with one. A call
// that fails returns -1 (findfirst/findnext: non-zero) and leaves the DOS error in error().
// Critical errors (drive not ready, write-protect, a damaged disk's errors) go to the harderr
// handler first; see drives.h.
namespace dos {

int error();

// Current drive, 0 = A. setdisk makes a drive current (one beyond the drive count is
// ignored) and reports the drive count: 1 + the highest mapped letter, at least 3.
int getdisk();
int setdisk(int drive);
// The current drive's current directory, "C:\ZEPH" ("C:\" at the root).
std::string getcwd();
int chdir(const char* path);
int mkdir(const char* path);
int unlink(const char* path);
// Renames or moves a file or directory on one drive; the new name must not exist.
int rename(const char* from, const char* to);
// Not a DOS call: from renamed over the existing file to in one step (see Drives::replace).
int replace(const char* from, const char* to);

// Finds the first entry matching the name (the last name of the path may hold * and ?).
// attrib 0 finds ordinary files only; attr_directory lets directories match too.
// 0 when one was found, filling ff.
int findfirst(const char* path, ffblk* ff, int attrib);
int findnext(ffblk* ff);

// Free space of a drive, 0 = the current one, 1 = A: 512-byte sectors, 64 to a cluster, at
// most 65,535 clusters. On failure sectors_per_cluster is 0xFFFF.
void getdfree(int drive, dfree* df);

// Binary handles. access: 0 read, 1 write, 2 read and write (the file must exist). creat
// makes a new file, or one that takes an existing one's place, open for reading and writing;
// on a host directory it replaces the old file on the host at its close. read and write
// give the bytes moved (a full disk writes short); whence 0 start, 1 current, 2 end.
int open(const char* path, int access);
int creat(const char* path);
long read(int handle, void* buf, unsigned count);
long write(int handle, const void* buf, unsigned count);
long lseek(int handle, long offset, int whence);
long tell(int handle);
int close(int handle);

// The critical-error hook: the handler gets the critical-error code (critical_*) and leaves
// with hardresume(resume_retry) or hardresume(resume_abort); abort ends the program with
// exit status 4. hardresume belongs inside the handler only.
void harderr(int (*handler)(int code));
[[noreturn]] void hardresume(int action);

}  // namespace dos
