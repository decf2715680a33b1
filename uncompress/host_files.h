#pragma once
#include "uncompress/uncompress_host.h"

namespace zeph {

// Plain host files for `unpack` and the tests: names are host paths.
class HostFiles final : public UncompressFiles {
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
};

}  // namespace zeph
