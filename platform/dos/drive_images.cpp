// The disk images of the drives: which one is in a drive, and what a damaged one gives.
#include <fcntl.h>

#include <cerrno>

#include "platform/dos/drives.h"

namespace zeph {

Drives::Step Drives::image_failure(fat::Status s) {
    switch (s) {
        case fat::Status::ok:
            return {};
        case fat::Status::not_found:
            return {0, 0, dos::err_file_not_found};
        case fat::Status::not_a_directory:
            return {0, 0, dos::err_path_not_found};
        case fat::Status::not_fat:
            return {0, 0, 0, dos::critical_general_failure};
        case fat::Status::sector_not_found:
            return {0, 0, 0, dos::critical_sector_not_found};
        case fat::Status::data_error:
            return {0, 0, 0, dos::critical_data_error};
        case fat::Status::io_error:
            break;
    }
    return {0, EIO, 0};
}

Drives::Step Drives::image_in(int drive, const struct stat& st, ImagePtr& out) {
    Changer& c = drives_[drive];
    auto& kept = c.images[c.in_drive];
    if (kept && kept->same_file(st)) {
        out = kept;
        return {};
    }
    kept.reset();
    host_dir::Fd fd(::open(c.absolute[c.in_drive].c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return {0, errno == EIO ? EIO : ENOMEDIUM, 0};
    // A boot sector that cannot be read is not kept: a retry reads it again, as from a floppy.
    fat::Status status;
    auto image = fat::Image::open(std::move(fd), status);
    if (!image) return image_failure(status);
    kept = std::move(image);
    out = kept;
    return {};
}

}  // namespace zeph
