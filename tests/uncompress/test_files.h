#pragma once
// Helpers of the uncompress tests: file contents, test data, and the module's host with its
// messages recorded.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/active.h"
#include "tests/support/temp_dir.h"
#include "uncompress/host_files.h"
#include "uncompress/uncompress.h"

namespace zeph::testing {

using Bytes = std::vector<std::uint8_t>;

using zeph::testing::TempDir;

Bytes read_file(const std::string& path);
void write_file(const std::string& path, const Bytes& data);

enum class Kind { text, binary, random };
Bytes make_data(Kind kind, std::size_t size, unsigned seed = 1);

// Files that delegate to HostFiles; writes fail once `write_budget` bytes are spent (as on a
// full disk when `spent_is_full`), and every remove and replace is recorded.
class TestFiles final : public UncompressFiles {
  public:
    long write_budget = -1;  // -1: no limit
    bool spent_is_full = false;
    std::vector<std::string> removed, replaced;

    int open(const std::string& n) override { return host_.open(n); }
    int create(const std::string& n) override { return host_.create(n); }
    long read(int h, void* b, long c) override { return host_.read(h, b, c); }
    long write(int h, const void* b, long c) override;
    bool seek(int h, std::int64_t p) override { return host_.seek(h, p); }
    std::int64_t tell(int h) override { return host_.tell(h); }
    std::int64_t size(int h) override { return host_.size(h); }
    bool close(int h) override { return host_.close(h); }
    bool remove(const std::string& n) override;
    bool replace(const std::string& from, const std::string& to) override;
    bool full() const override { return spent_is_full && write_budget == 0; }

  private:
    HostFiles host_;
};

// The module's host for one test, made active for its lifetime.
class TestHost {
  public:
    explicit TestHost(bool waits_for_keys = false);
    TestFiles files;
    Bytes dest = Bytes(DESTSIZE);
    std::vector<std::string> messages;
    std::vector<MessageChannel> channels;
    int keys = 0;
    std::string spins;

  private:
    UncompressHost host_;
    Active<UncompressHost> active_;
};

}  // namespace zeph::testing
