#pragma once
#include "uncompress/uncompress_host.h"

namespace zeph {

// Plain host files for `unpack` and the tests: names are host paths.
class HostFiles : public UncompressFiles {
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
    bool replace(const std::string& from, const std::string& to) override;
    bool full() const override { return full_; }

  protected:
    bool full_ = false;
};

// Host files whose temporary file has a name of its own beside the packed file (never a
// user's "tmpfile") and the packed file's permission bits, for `unpack`.
class UniqueTempHostFiles final : public HostFiles {
  public:
    int create_temporary(const std::string& packed, std::string& name) override;
};

}  // namespace zeph
