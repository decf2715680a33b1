// The handle calls of the drives: binary open, create, read, write, seek, close.
#include <climits>

#include "platform/dos/drives.h"

namespace zeph {
namespace {

// DOS gives a process 20 handles; 0-4 are its standard devices.
constexpr int first_handle = 5;
// Handles run from 5 to 19, which leaves room for 15 open files.
constexpr int handle_limit = 20;

}  // namespace

// Compares file identities, not paths, so a file reached under another name still counts as open.
bool Drives::held_open(const FileId& id) {
    for (auto& [h, held] : handles_)
        if (held.file->id() == id) return true;
    return false;
}

Drives::Handle* Drives::handle(int h) {
    auto it = handles_.find(h);
    return it == handles_.end() ? nullptr : &it->second;
}

// Gives out the lowest free number, so a closed handle's number is soon used again.
int Drives::new_handle(Handle handle) {
    for (int h = first_handle; h < handle_limit; ++h) {
        if (!handles_.count(h)) {
            handles_.emplace(h, std::move(handle));
            return h;
        }
    }
    return fail(dos::err_too_many_open);
}

int Drives::open(const std::string& path, int access) {
    if (access < 0 || access > 2) return fail(dos::err_invalid_access);
    if (handles_.size() >= handle_limit - first_handle) return fail(dos::err_too_many_open);
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    std::unique_ptr<DiskFile> file;
    // The lookup flag has effect only with read access, so opening for writing never makes a disk
    // set change its disk.
    if (attempt(
            p.drive, access == 0 ? Access::read : Access::write,
            [&](Disk& disk) { return disk.open(p.names, access, file); }, true) < 0)
        return -1;
    return new_handle({p.drive, std::move(file), access != 0, p.names});
}

int Drives::creat(const std::string& path) {
    // Checked before the disk is touched, so no file is created that no handle could hold.
    if (handles_.size() >= handle_limit - first_handle) return fail(dos::err_too_many_open);
    dos_names::Path p;
    if (!parse_entry(path, p)) return -1;
    std::unique_ptr<DiskFile> file;
    auto held = [this](const FileId& id) { return held_open(id); };
    if (attempt(p.drive, Access::write,
                [&](Disk& disk) { return disk.create(p.names, held, file); }) < 0)
        return -1;
    // The false marks writes through this handle as not in place, so write does not notify the
    // other handles about them.
    return new_handle({p.drive, std::move(file), false, p.names});
}

long Drives::read(int h, void* buf, unsigned count) {
    // A larger count is cut to INT_MAX, so the caller sees a short count and not a negative one
    // that would look like failure.
    std::size_t n = std::min<std::size_t>(count, INT_MAX);
    return attempt_handle(h, Access::read, [&](DiskFile& f) { return f.read(buf, n); });
}

long Drives::write(int h, const void* buf, unsigned count) {
    std::size_t n = std::min<std::size_t>(count, INT_MAX);
    long r = attempt_handle(h, Access::write, [&](DiskFile& f) { return f.write(buf, n); });
    // The handle is looked up afresh after the write, because a critical-error handler may have
    // run in between. Other handles are told only when bytes were really written, and whichever
    // file they hold.
    if (Handle* hd = handle(h); r > 0 && hd && hd->writes_in_place) {
        for (auto& [other, held] : handles_)
            if (other != h) held.file->written_elsewhere();
    }
    return r;
}

long Drives::lseek(int h, long offset, int whence) {
    if (whence < 0 || whence > 2) return fail(dos::err_invalid_function);
    // Seeking counts as read access, so a read-only host error is not raised as a write-protect
    // critical error.
    return attempt_handle(h, Access::read, [&](DiskFile& f) { return f.seek(offset, whence); });
}

int Drives::close(int h) {
    auto it = handles_.find(h);
    if (it == handles_.end()) return fail(dos::err_invalid_handle);
    // Taken out of the table before the file is closed, so the number is free again even if
    // closing fails.
    Handle closing = std::move(it->second);
    handles_.erase(it);
    // Once, without the critical-error box: a created file that cannot take its name is gone.
    DiskResult r = closing.file->close();
    if (!r.failed()) return 0;
    // This path bypasses attempt_handle, so it records the file and the failure itself. Anything
    // but a full disk becomes access denied: EIO gives 5 here, not the 31 of a critical error.
    where_ = {closing.drive, closing.names};
    note_failure(r.host_errno, -1);
    last_error_ = r.host_errno == ENOSPC || r.host_errno == EDQUOT ? dos::err_disk_full
                                                                   : dos::err_access_denied;
    return -1;
}

}  // namespace zeph
