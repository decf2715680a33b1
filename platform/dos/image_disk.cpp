/*
 * Serves a FAT disk image as a read-only DOS disk. begin() loads the image or keeps the one
 * already loaded, and has to succeed before the lookups, which use image_ without a check. Those
 * ask the image and turn its status into a DOS result through failure(). An opened file shares
 * ownership of the image and keeps its own position.
 */
#include "platform/dos/private/image_disk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace zeph {
namespace {

// An open file of the image: its clusters, checked at the open, and the position.
class ImageFile final : public DiskFile {
  public:
    ImageFile(std::shared_ptr<const fat::Image> image, fat::File file)
        : image_(std::move(image)), file_(std::move(file)) {}

    // The position moves only after a successful read, so a retry after a failure starts at the
    // same byte.
    DiskResult read(void* buf, std::size_t count) override {
        std::uint32_t got = 0;
        auto want = static_cast<std::uint32_t>(count);
        DiskResult r = ImageDisk::failure(image_->read(file_, position_, buf, want, got));
        if (r.failed()) return r;
        position_ += got;
        return DiskResult::ok(got);
    }
    DiskResult write(const void*, std::size_t) override {
        return DiskResult::critical_error(dos::critical_write_protect);
    }
    // With a size of 1000, whence 2 and offset -100 give 900, while offset -1001 gives -1 and is
    // refused, leaving the position as it was. A position past the end is accepted up to
    // 0xFFFFFFFF.
    DiskResult seek(long offset, int whence) override {
        long long base[] = {0, position_, file_.size};
        long long at = base[whence] + offset;
        if (at < 0 || at > 0xFFFFFFFFLL) return DiskResult::dos(dos::err_invalid_function);
        position_ = static_cast<std::uint32_t>(at);
        return DiskResult::ok(static_cast<long>(at));
    }
    DiskResult close() override { return DiskResult::ok(); }

  private:
    std::shared_ptr<const fat::Image> image_;
    fat::File file_;
    std::uint32_t position_ = 0;
};

}  // namespace

ImageDisk::ImageDisk(std::filesystem::path path) : path_(std::move(path)) {}

DiskResult ImageDisk::failure(fat::Status s) {
    switch (s) {
        case fat::Status::ok:
            return DiskResult::ok();
        case fat::Status::not_found:
            return DiskResult::dos(dos::err_file_not_found);
        case fat::Status::not_a_directory:
            return DiskResult::dos(dos::err_path_not_found);
        case fat::Status::not_fat:
            return DiskResult::critical_error(dos::critical_general_failure);
        case fat::Status::sector_not_found:
            return DiskResult::critical_error(dos::critical_sector_not_found);
        case fat::Status::data_error:
            return DiskResult::critical_error(dos::critical_data_error);
        case fat::Status::io_error:
            break;
    }
    // Reached by io_error: a fault of the host, not of the emulated disk, so it goes back as a
    // host error.
    return DiskResult::host(EIO);
}

DiskResult ImageDisk::begin() {
    struct stat st;
    // Gone, or no longer an image: the drive holds no disk until it is decided again.
    if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return DiskResult::host(errno == EIO ? EIO : ENOMEDIUM);
    if (image_ && image_->same_file(st)) return DiskResult::ok();
    // Dropped before the open, so a failure below leaves no stale image behind. Files still open
    // hold their own reference to the old one.
    image_.reset();
    // O_NONBLOCK keeps the open from hanging should a FIFO have taken the path since the stat.
    host_dir::Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return DiskResult::host(errno == EIO ? EIO : ENOMEDIUM);
    // A boot sector that cannot be read is not kept: a retry reads it again, as from a floppy.
    fat::Status status;
    auto image = fat::Image::open(std::move(fd), status);
    if (!image) return failure(status);
    image_ = std::move(image);
    return DiskResult::ok();
}

DiskResult ImageDisk::check_directory(const DosNames& dir) {
    std::vector<fat::Entry> entries;
    // Only the status counts here; the entries are thrown away. An empty dir names the root.
    return failure(image_->list(dir, dir.size(), entries));
}

// The pattern is not applied: out receives all listed entries of the directory, and nothing is
// added on failure.
DiskResult ImageDisk::candidates(const DosNames& dir, const std::string&,
                                 std::vector<dos::FoundEntry>& out) {
    std::vector<fat::Entry> entries;
    if (DiskResult r = failure(image_->list(dir, dir.size(), entries)); r.failed()) return r;
    for (const auto& e : entries) out.push_back({e.name, e.attrib, e.time, e.date, e.size});
    return DiskResult::ok();
}

DiskResult ImageDisk::free_space(dos::dfree& df) {
    // The disk's own figures: its free clusters in the FAT.
    df.avail_clusters = static_cast<std::uint16_t>(image_->free_clusters());
    df.total_clusters = static_cast<std::uint16_t>(image_->clusters());
    df.bytes_per_sector = static_cast<std::uint16_t>(image_->bytes_per_sector());
    df.sectors_per_cluster = static_cast<std::uint16_t>(image_->sectors_per_cluster());
    return DiskResult::ok();
}

DiskResult ImageDisk::open(const DosNames& path, int access, std::unique_ptr<DiskFile>& out) {
    // Tested before the lookup, so even a missing name gives this result when opened for writing.
    if (access != 0) return write_protect();
    fat::Entry e;
    if (DiskResult r = failure(image_->find(path, e)); r.failed()) return r;
    if (e.attrib & dos::attr_directory) return DiskResult::dos(dos::err_access_denied);
    fat::File file;
    // The whole cluster chain is checked against the size here, so a damaged chain fails the open
    // rather than a later read.
    if (DiskResult r = failure(image_->open_file(e, file)); r.failed()) return r;
    out = std::make_unique<ImageFile>(image_, std::move(file));
    return DiskResult::ok();
}

}  // namespace zeph
