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

// The disks of one drive letter, one of them in the drive: several make a disk changer, whose
// next disk the user puts in, or a disk set, whose disk the drive's lookups put in (drives.h).
// What a disk is (a host directory or an image) is decided at its first use after it was put
// in, and again after a critical error, so that a retry takes the disk as it is then. A
// changer holds only the disk in the drive; a set holds each disk it has looked at, since its
// lookups may look at any.
class Changer {
  public:
    Changer() = default;
    // given: as the settings name them; relative ones are taken from working_dir.
    Changer(std::vector<std::string> given, const std::filesystem::path& working_dir,
            bool set = false);

    bool mapped() const { return !paths_.empty(); }
    bool set() const { return set_; }
    std::size_t disks() const { return paths_.size(); }
    std::size_t in_drive() const { return in_drive_; }
    const std::filesystem::path& path() const { return paths_[in_drive_]; }
    const std::string& given() const { return given_[in_drive_]; }

    // A changer's next disk into the drive, after the last the first again.
    void change();
    // A set's disk at place i into the drive.
    void put_in(std::size_t i) { in_drive_ = i; }
    // The disk now in the drive; drive not ready when there is none. A host directory's
    // listings hear of changes through watch.
    DiskResult disk(host_dir::DirWatch& watch, Disk*& out) {
        return disk_at(in_drive_, watch, out);
    }
    // The disk at place i (a set's, for its lookups).
    DiskResult disk_at(std::size_t i, host_dir::DirWatch& watch, Disk*& out);
    // Decides again at the next use.
    void forget() { disks_[in_drive_].reset(); }

  private:
    std::vector<std::string> given_;
    std::vector<std::filesystem::path> paths_;
    std::size_t in_drive_ = 0;
    bool set_ = false;
    std::vector<std::unique_ptr<Disk>> disks_;  // by place, as made
};

}  // namespace zeph
