#include "platform/dos/changer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/private/host_dir_disk.h"
#include "platform/dos/private/image_disk.h"

namespace zeph {

Changer::Changer(std::vector<std::string> given, const std::filesystem::path& working_dir)
    : given_(std::move(given)) {
    for (const auto& d : given_) paths_.push_back((working_dir / d).lexically_normal());
}

void Changer::change() {
    if (paths_.size() < 2) return;
    in_drive_ = (in_drive_ + 1) % paths_.size();
    disk_.reset();
}

DiskResult Changer::disk(host_dir::DirWatch& watch, Disk*& out) {
    if (!disk_) {
        // Non-blocking: a fifo at the path cannot hang the open.
        host_dir::Fd fd(::open(path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd) return DiskResult::host(errno == EIO ? EIO : ENOMEDIUM);
        struct stat st;
        if (::fstat(fd.get(), &st) != 0) return DiskResult::host(EIO);
        if (S_ISDIR(st.st_mode))
            disk_ = std::make_unique<HostDirDisk>(std::move(fd), watch);
        else if (S_ISREG(st.st_mode))
            disk_ = std::make_unique<ImageDisk>(path());
        else
            return DiskResult::host(ENOMEDIUM);
    }
    out = disk_.get();
    return DiskResult::ok();
}

}  // namespace zeph
