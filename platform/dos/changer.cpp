/*
 * Turns a place in the changer into a Disk, made from the path at that place when it is first
 * asked for and then kept in its slot. An empty slot means that the path must be opened and judged
 * anew, which is how change() and forget() drop what was known.
 */
#include "platform/dos/changer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/private/host_dir_disk.h"
#include "platform/dos/private/image_disk.h"

namespace zeph {

Changer::Changer(std::vector<std::string> given, const std::filesystem::path& working_dir, bool set)
    : given_(std::move(given)), set_(set && given_.size() > 1) {
    for (const auto& d : given_) paths_.push_back((working_dir / d).lexically_normal());
    disks_.resize(paths_.size());
}

void Changer::change() {
    if (paths_.size() < 2 || set_) return;
    disks_[in_drive_].reset();
    in_drive_ = (in_drive_ + 1) % paths_.size();
}

// The disk stays owned by its slot: out is good only until that slot is reset.
DiskResult Changer::disk_at(std::size_t i, host_dir::DirWatch& watch, Disk*& out) {
    std::unique_ptr<Disk>& disk = disks_[i];
    if (!disk) {
        const std::filesystem::path& path = paths_[i];
        // Non-blocking: a fifo at the path cannot hang the open.
        host_dir::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        // A missing path, like other failures except EIO, counts as an empty drive. The slot stays
        // empty, so a retry opens the path again.
        if (!fd) return DiskResult::host(errno == EIO ? EIO : ENOMEDIUM);
        struct stat st;
        if (::fstat(fd.get(), &st) != 0) return DiskResult::host(EIO);
        if (S_ISDIR(st.st_mode))
            disk = std::make_unique<HostDirDisk>(std::move(fd), watch);
        else if (S_ISREG(st.st_mode))
            disk = std::make_unique<ImageDisk>(path);
        else
            return DiskResult::host(ENOMEDIUM);
    }
    out = disk.get();
    return DiskResult::ok();
}

}  // namespace zeph
