#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_types.h"

// One disk in a drive: a host directory or a disk image. The drives (drives.h) put the DOS
// calls to the disk now in a drive; a disk answers each with a DiskResult. Names are the
// canonical 8.3 names from the disk's root down, checked on the DOS side already.
namespace zeph {

// What one try of an operation gave: its value, or why it failed.
struct DiskResult {
    long value = 0;
    int host_errno = 0;  // what the host answered
    int dos_error = 0;   // a DOS error found on the DOS side
    int critical = -1;   // a critical error found on the DOS side (a damaged image)
    int shortfall = 0;   // a write that moved fewer bytes: the host's reason (a full disk)

    static DiskResult ok(long value = 0) { return {.value = value}; }
    static DiskResult host(int host_errno) { return {.host_errno = host_errno}; }
    static DiskResult dos(int dos_error) { return {.dos_error = dos_error}; }
    static DiskResult critical_error(int code) { return {.critical = code}; }
    bool failed() const { return host_errno || dos_error || critical >= 0; }
};

// A host file, for the check that no open file is emptied by a create.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

using DosNames = std::vector<std::string>;

// An open file of a disk: the DOS handle's file.
class DiskFile {
  public:
    virtual ~DiskFile() = default;
    virtual DiskResult read(void* buf, std::size_t count) = 0;
    virtual DiskResult write(const void* buf, std::size_t count) = 0;
    // whence 0 start, 1 current position, 2 end; the value is the new position.
    virtual DiskResult seek(long offset, int whence) = 0;
    // The last step of the file; a created file takes its name here.
    virtual DiskResult close() = 0;
    // The host file it reads or writes in place, when it is one.
    virtual std::optional<FileId> id() { return std::nullopt; }
    // Another handle wrote into an existing file, maybe this one: what was read ahead is old.
    virtual void written_elsewhere() {}
};

class Disk {
  public:
    using HeldOpen = std::function<bool(const FileId&)>;

    virtual ~Disk() = default;
    // Before each try of an operation: the disk's look at what changed behind it, when due.
    virtual DiskResult begin() = 0;
    // After a try that failed for want of a name (not found, or found taken): whether the host
    // changed behind the disk since it last looked; the try is then made once more.
    virtual bool changed_behind() { return false; }
    virtual DiskResult check_directory(const DosNames& dir) = 0;
    // The entries of dir that may match pattern (every entry when it has wildcards), with
    // sizes and times as they are now.
    virtual DiskResult candidates(const DosNames& dir, const std::string& pattern,
                                  std::vector<dos::FoundEntry>& out) = 0;
    virtual DiskResult free_space(dos::dfree& out) = 0;
    // access: 0 read, 1 write, 2 both.
    virtual DiskResult open(const DosNames& path, int access, std::unique_ptr<DiskFile>& out) = 0;
    // A new file, or an existing one written anew; refused while held_open says a handle holds
    // the existing file.
    virtual DiskResult create(const DosNames& path, const HeldOpen& held_open,
                              std::unique_ptr<DiskFile>& out) = 0;
    virtual DiskResult make_directory(const DosNames& path) = 0;
    virtual DiskResult remove(const DosNames& path) = 0;
    // over: replace an existing file at to (not a DOS call), keeping its host name.
    virtual DiskResult move(const DosNames& from, const DosNames& to, bool over) = 0;
};

}  // namespace zeph
