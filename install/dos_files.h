#pragma once
// What the installer lends the decompression module: files on the DOS drives, so that names
// resolve in the target directory as DOS resolves them, its key reader, and the spinner and
// messages on its screen.
#include <optional>

#include "platform/core/active.h"
#include "uncompress/uncompress_host.h"

namespace install {

class DosFiles : public zeph::UncompressFiles {
  public:
    int open(const std::string& name) override;
    int create(const std::string& name) override;
    long read(int handle, void* buffer, long count) override;
    long write(int handle, const void* buffer, long count) override;
    bool seek(int handle, std::int64_t position) override;
    std::int64_t tell(int handle) override;
    std::int64_t size(int handle) override;
    bool close(int handle) override;
    bool remove(const std::string& name) override;
    // One rename of the host over the packed file (DOS would delete it first), so that at no
    // moment neither file is on the disk.
    bool replace(const std::string& from, const std::string& to) override;
    // After a short write, or a create that found no room.
    bool full() const override { return full_; }

  private:
    bool full_ = false;
};

// The host of the decompression module while the installer runs; active while it lives.
class InstallerUncompressHost {
  public:
    InstallerUncompressHost();

  private:
    DosFiles files_;
    zeph::UncompressHost host_;
    zeph::Active<zeph::UncompressHost> scope_;
};

}  // namespace install
