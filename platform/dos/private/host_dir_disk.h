#pragma once
#include <memory>
#include <optional>

#include "platform/dos/disk.h"
#include "platform/dos/private/dir_cache.h"

namespace zeph {

// A host directory as a disk. It holds its root and the directories it has used open, and
// reaches every file relative to them: a name is one component opened without following a
// link, and a link that the listing found to stay inside the disk is resolved beneath the
// root; nothing outside the directory is read, created or deleted.
//
// What its listings say is checked against the host's changes where an answer rests on them
// alone: a whole listing, and a name not found (the try is made again when the host changed).
// A name they have is tried on the host itself, so a check at most a frame old serves it.
class HostDirDisk final : public Disk {
  public:
    HostDirDisk(host_dir::Fd root, host_dir::DirWatch& watch);

    DiskResult begin() override;
    bool changed_behind() override;
    DiskResult check_directory(const DosNames& dir) override;
    DiskResult candidates(const DosNames& dir, const std::string& pattern,
                          std::vector<dos::FoundEntry>& out) override;
    DiskResult free_space(dos::dfree& out) override;
    DiskResult open(const DosNames& path, int access, std::unique_ptr<DiskFile>& out) override;
    DiskResult create(const DosNames& path, const HeldOpen& held_open,
                      std::unique_ptr<DiskFile>& out) override;
    DiskResult make_directory(const DosNames& path) override;
    DiskResult remove(const DosNames& path) override;
    DiskResult move(const DosNames& from, const DosNames& to, bool over) override;

  private:
    using Dir = host_dir::DirCache::Dir;
    using Entry = host_dir::DirCache::Entry;
    // The directory that holds the last of path, and that entry: 0, -ENOENT, or -errno.
    DiskResult parent(const DosNames& path, host_dir::DirCache::DirPtr& dir);
    // The entry as it is now on the host (a link's target); false when it is no longer seen.
    bool stat_now(const Dir& dir, const Entry& e, struct stat& st) const;
    // Opens the entry's file: the descriptor or -errno.
    int open_entry(const Dir& dir, const Entry& e, int flags) const;
    // A whole listing rests on every change being known: looks, unless done in this try.
    DiskResult look_now();
    // Whether a new file can be made without a name (O_TMPFILE) and linked in at its close.
    bool unnamed_files();

    std::shared_ptr<host_dir::DirCache> cache_;
    std::uint64_t begun_at_ = 0;  // the watch's checks when the try began
    std::optional<bool> unnamed_;
};

}  // namespace zeph
