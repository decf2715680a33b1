#pragma once
#include <cstdint>
#include <vector>

#include "uncompress/uncompress_host.h"

namespace zeph {

// Plain host files for `unpack` and the tests: names are host paths. Writes to a file are
// gathered into large ones (a 60,000-byte chunk costs a file system about as much per call as
// a megabyte), and written out before any other call on that file, the disk started on each
// at once; a failure shows in the write that sends them, or in the close.
class HostFiles : public UncompressFiles {
  public:
    ~HostFiles() override { send(); }  // bytes of a file left open still reach it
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

  private:
    static constexpr std::size_t GATHER = 1 << 20;
    bool send();               // writes out the gathered bytes
    bool send_if(int handle);  // the same when they are handle's; false when handle lost some
    int gathered_ = -1;        // the file whose bytes wait in `gather_`
    int lost_ = -1;            // a file whose gathered bytes could not be written
    std::vector<std::uint8_t> gather_;
};

// Host files whose temporary file has a name of its own beside the packed file (never a
// user's "tmpfile") and the packed file's permission bits, for `unpack`.
class UniqueTempHostFiles final : public HostFiles {
  public:
    int create_temporary(const std::string& packed, std::string& name) override;
};

}  // namespace zeph
