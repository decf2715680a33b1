#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/changer.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_types.h"

namespace zeph {
namespace host_dir {
class DirWatch;
}

// The PC's DOS drives: each letter mapped to host directories or disk images (changer.h), the
// current drive and each drive's current directory, the open file handles, and the
// critical-error hook. The dos:: calls (platform/dos/dos.h) act on the active instance
// (Active<Drives>); each is put to the disk now in its drive (disk.h).
class Drives {
  public:
    using Map = std::array<std::vector<std::string>, 26>;

    // map: the host directories or images of each drive (several: a disk changer, the first in
    // the drive); relative ones are taken from working_dir. C: is working_dir when the map leaves
    // it empty. The current drive is the one whose directory holds working_dir, else C:.
    // sets: the drives whose several disks are a disk set, not a changer: a lookup of one name
    // that the disk in the drive cannot answer puts in the one other disk that has the name.
    using Sets = std::array<bool, 26>;
    Drives(const Map& map, const std::filesystem::path& working_dir, const Sets& sets = {});
    ~Drives();
    Drives(const Drives&) = delete;
    Drives& operator=(const Drives&) = delete;

    // 1 + the highest mapped letter, at least 3.
    int count() const { return count_; }
    bool mapped(int drive) const;
    // The host directory or image now in the drive (absolute); empty when it is not mapped.
    std::filesystem::path directory(int drive) const;

    // Disk changers: the host's Ctrl-F4 puts the next directory into every changer drive,
    // after the last the first again. A changed drive's current directory is its root. A disk
    // set follows its lookups instead.
    void change_disks();
    struct DiskInDrive {
        int drive;              // 0 = A
        std::string directory;  // as the settings give it
        std::string name;       // its last component, for a title line ("disk3")
        int number;             // 1-based place in the changer
        int disks;              // directories in the changer
        bool set = false;       // a disk set, which Ctrl-F4 does not turn
    };
    // The disks in the changers and the disk sets.
    std::vector<DiskInDrive> disks_in_changers() const;
    // Called when a disk set has put another of its disks into its drive.
    void set_disk_moved_hook(std::function<void()> hook) { moved_ = std::move(hook); }

    // The critical-error hook. The handler gets the critical-error code and answers with
    // dos::hardresume (or its return value): retry repeats the operation, abort ends the
    // program with status 4; any other answer lets the operation fail with its DOS error.
    void set_critical_handler(dos::CriticalHandler handler) { handler_ = std::move(handler); }
    bool in_critical_handler() const { return handler_depth_ > 0; }

    // For tests: consulted before each host operation on a drive; a non-zero errno is taken as
    // what the host answered (EIO, EROFS). Hosts rarely give these on demand.
    enum class Access { read, write };
    using FaultHook = std::function<int(int drive, Access access)>;
    void set_fault_hook(FaultHook hook) { fault_ = std::move(hook); }

    // Called before each host operation on a drive, so that the screen keeps up with a long
    // copy (Console::keep_shown).
    void set_busy_hook(std::function<void()> hook) { busy_ = std::move(hook); }

    // The DOS error code of the last failed call (dos::error).
    int last_error() const { return last_error_; }

    // What the host said when a call failed for a reason of its own (not a name that is
    // absent), or a full disk cut a write short: the host file, as the drive's setting names
    // its disk, and the system's reason. The first since the last take, for the line a
    // program's end gives.
    struct HostFailure {
        std::string file;
        std::string reason;
    };
    std::optional<HostFailure> take_host_failure() { return std::exchange(failure_, {}); }

    // The calls themselves; see platform/dos/dos.h for their DOS meaning.
    int getdisk() const { return current_; }
    int setdisk(int drive);
    std::string current_dir_text(int drive) const;  // 0 = A: "C:\GAMES\ZEPH"
    int chdir(const std::string& path);
    int mkdir(const std::string& path);
    int unlink(const std::string& path);
    int rename(const std::string& from, const std::string& to);
    // Not a DOS call: renames from over an existing file to in one step of the host, so that
    // a file being replaced is never missing (the decoded file over its packed form).
    int replace(const std::string& from, const std::string& to);
    int findfirst(const std::string& path, dos::ffblk& ff, int attrib);
    int findnext(dos::ffblk& ff);
    int getdfree(int drive, dos::dfree& df);
    int open(const std::string& path, int access);
    int creat(const std::string& path);
    long read(int handle, void* buf, unsigned count);
    long write(int handle, const void* buf, unsigned count);
    long lseek(int handle, long offset, int whence);
    int close(int handle);

  private:
    struct Handle {
        int drive;
        std::unique_ptr<DiskFile> file;
        bool writes_in_place;  // opened for writing: other handles' read-ahead goes stale
        DosNames names = {};   // the file, for a failure's line
    };
    using Step = std::function<DiskResult(Disk&)>;

    dos_names::ParsedPath parse(const std::string& path, bool wildcards = false) const;
    // Parses a path that names an entry below a drive's root; false with last_error set.
    bool parse_entry(const std::string& path, dos_names::Path& out, bool wildcards = false);
    int fail(int dos_error);
    int move_entry(const std::string& from, const std::string& to, bool over);
    // Runs step on the disk in the drive until it succeeds, fails plainly, or the
    // critical-error handler gives up; the result is the step's value, or -1 with last_error
    // set. lookup: the step looks for one name, which a disk set may find on another disk.
    long attempt(int drive, Access access, const Step& step, bool lookup = false);
    DiskResult try_once(int drive, Access access, const Step& step) {
        return try_disk(drive, drives_[drive].in_drive(), access, step);
    }
    // One try on the drive's disk at place i.
    DiskResult try_disk(int drive, std::size_t i, Access access, const Step& step);
    // After a lookup on a disk set found no such entry (or no disk) in the drive: puts into the
    // drive the one other disk of the set on which the same step succeeds. False, the drive as
    // it was, when none or several do.
    bool found_on_another_disk(int drive, const DiskResult& missed, const Step& step);
    long attempt_handle(int handle, Access access,
                        const std::function<DiskResult(DiskFile&)>& step);
    // After a failed step: sets last_error, and for a critical error asks the handler; true to
    // retry. Abort does not return.
    bool retry_after(const DiskResult& r, Access access);
    int new_handle(Handle h);
    Handle* handle(int h);
    bool held_open(const FileId& id);

    std::unique_ptr<host_dir::DirWatch> watch_;  // before the disks, which use it
    std::array<Changer, 26> drives_;
    int count_ = 3;
    int current_ = 2;
    dos_names::CurrentDirs cwd_;
    std::map<int, Handle> handles_;
    dos::CriticalHandler handler_;
    int handler_depth_ = 0;
    FaultHook fault_;
    std::function<void()> busy_;
    std::function<void()> moved_;
    int last_error_ = 0;
    // The entry the call at work is about: what a failure it meets names.
    struct Where {
        int drive = -1;
        DosNames names;
    };
    Where where_;
    std::optional<HostFailure> failure_;
    // Keeps a failure of the call at work (the first since the last take).
    void note_failure(int host_errno, int critical);
};

}  // namespace zeph
