#pragma once
#include <filesystem>
#include <memory>

#include "platform/dos/disk.h"
#include "platform/dos/private/fat_image.h"

namespace zeph {

// A disk image in a drive: read through fat::Image, never written (every write is the
// critical error write-protect). The image file is read again when it changes on the host
// (its inode, size or time), so that a user who puts a good image in its place and retries
// reads that one.
class ImageDisk final : public Disk {
  public:
    explicit ImageDisk(std::filesystem::path path);

    DiskResult begin() override;
    DiskResult check_directory(const DosNames& dir) override;
    DiskResult candidates(const DosNames& dir, const std::string& pattern,
                          std::vector<dos::FoundEntry>& out) override;
    DiskResult free_space(dos::dfree& out) override;
    DiskResult open(const DosNames& path, int access, std::unique_ptr<DiskFile>& out) override;
    DiskResult create(const DosNames&, const HeldOpen&, std::unique_ptr<DiskFile>&) override {
        return write_protect();
    }
    DiskResult make_directory(const DosNames&) override { return write_protect(); }
    DiskResult remove(const DosNames&) override { return write_protect(); }
    DiskResult move(const DosNames&, const DosNames&, bool) override { return write_protect(); }

    static DiskResult failure(fat::Status s);

  private:
    static DiskResult write_protect() {
        return DiskResult::critical_error(dos::critical_write_protect);
    }

    std::filesystem::path path_;
    std::shared_ptr<const fat::Image> image_;
};

}  // namespace zeph
