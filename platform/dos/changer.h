#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/disk.h"

namespace zeph {
namespace host_dir {
class DirWatch;
}

// The disks of one drive letter, one of them in the drive: several make a disk changer. What
// the disk in the drive is (a host directory or an image) is decided at its first use after
// it was put in, and again after a critical error, so that a retry takes the disk as it is
// then. Other ways of holding several disks (a drive whose lookups find the disk that has
// the file) stand here as a Disk of their own over the disks they hold.
class Changer {
  public:
    Changer() = default;
    // given: as the settings name them; relative ones are taken from working_dir.
    Changer(std::vector<std::string> given, const std::filesystem::path& working_dir);

    bool mapped() const { return !paths_.empty(); }
    std::size_t disks() const { return paths_.size(); }
    std::size_t in_drive() const { return in_drive_; }
    const std::filesystem::path& path() const { return paths_[in_drive_]; }
    const std::string& given() const { return given_[in_drive_]; }

    // The next disk into the drive, after the last the first again.
    void change();
    // The disk now in the drive; drive not ready when there is none. A host directory's
    // listings hear of changes through watch.
    DiskResult disk(host_dir::DirWatch& watch, Disk*& out);
    // Decides again at the next use.
    void forget() { disk_.reset(); }

  private:
    std::vector<std::string> given_;
    std::vector<std::filesystem::path> paths_;
    std::size_t in_drive_ = 0;
    std::unique_ptr<Disk> disk_;
};

}  // namespace zeph
