#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/disk.h"
#include "platform/dos/private/dir_cache.h"
#include "platform/dos/private/temp_files.h"

namespace zeph {

// A file of a host directory behind a DOS handle. It keeps its own position (pread, pwrite),
// so that a seek costs the host nothing; a file open for reading only is read ahead in blocks,
// so that a decoder's small reads and its look at the size cost one read of the host.
//
// A created file is written without a name (a new one) or under a temporary name beside its
// own (one written anew) and linked or renamed into place at its close: until then its name
// shows what was there before (or nothing), and any end before the close leaves at most the
// temporary file, which the program removes.
class HostFile final : public DiskFile {
  public:
    // A file opened in place; access 0 read, 1 write, 2 both.
    HostFile(host_dir::Fd fd, int access);
    // A created file, open as fd in dir under temp (empty: without a name), to be named final
    // there.
    HostFile(host_dir::Fd fd, host_dir::DirCache::DirPtr dir, std::string temp,
             std::string final_name, std::weak_ptr<host_dir::DirCache> cache);
    ~HostFile() override;

    DiskResult read(void* buf, std::size_t count) override;
    DiskResult write(const void* buf, std::size_t count) override;
    DiskResult seek(long offset, int whence) override;
    DiskResult close() override;
    std::optional<FileId> id() override;
    void written_elsewhere() override;

  private:
    // Reads ahead from the position; the bytes it got, or -errno.
    long fill();
    int size(long long& out);
    DiskResult rename_into_place();
    DiskResult link_into_place();

    host_dir::Fd fd_;
    bool read_ahead_ = false;
    long long position_ = 0;
    bool size_known_ = false;
    long long size_ = 0;
    std::vector<char> ahead_;
    long long ahead_at_ = 0;
    std::size_t ahead_bytes_ = 0;
    std::optional<FileId> id_;

    // A created file until its close.
    host_dir::DirCache::DirPtr dir_;
    std::string temp_, final_;
    int pending_ = -1;  // what the listing knows it by until its close
    std::weak_ptr<host_dir::DirCache> cache_;
    std::unique_ptr<temp_files::Listed> listed_;
};

}  // namespace zeph
