/*
 * Implements the module's file interface over a map from name to bytes, which callers fill and
 * inspect directly. A handle holds a name and a position, and reads and writes look the contents
 * up by that name on each call. Handles come from open or create and stay in their own map until
 * closed, so an empty handle map shows that nothing was left open.
 */
#pragma once
// Files in memory for the fuzz targets: a run costs no disk. Writes past 64 MB fail as on a
// full disk.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "uncompress/uncompress_host.h"

namespace zeph::testing {

using Bytes = std::vector<std::uint8_t>;

class MemoryFiles final : public zeph::UncompressFiles {
  public:
    std::map<std::string, Bytes> files;

    int open(const std::string& n) override { return files.count(n) ? add(n) : -1; }
    int create(const std::string& n) override {
        files[n].clear();
        return add(n);
    }
    long read(int h, void* b, long c) override {
        Handle& o = handles_.at(h);
        const Bytes& f = files[o.name];
        // The position is compared first because a seek may go past the end: at position 10 of an
        // 8-byte file the unsigned subtraction would wrap. Such a read returns 0.
        long n = o.pos >= f.size() ? 0 : std::min<long>(c, static_cast<long>(f.size() - o.pos));
        if (n > 0) std::memcpy(b, f.data() + o.pos, static_cast<std::size_t>(n));
        o.pos += static_cast<std::size_t>(n);
        return n;
    }
    long write(int h, const void* b, long c) override {
        Handle& o = handles_.at(h);
        Bytes& f = files[o.name];
        // The limit is checked before the file grows, so a refused write changes neither contents
        // nor position.
        if (o.pos + static_cast<std::size_t>(c) > (64u << 20)) return -1;  // a full disk
        // After a seek past the end, resize fills the gap with zeros.
        if (f.size() < o.pos + c) f.resize(o.pos + c);
        std::memcpy(f.data() + o.pos, b, static_cast<std::size_t>(c));
        o.pos += static_cast<std::size_t>(c);
        return c;
    }
    bool seek(int h, std::int64_t p) override {
        if (p < 0) return false;
        handles_.at(h).pos = static_cast<std::size_t>(p);
        return true;
    }
    std::int64_t tell(int h) override { return static_cast<std::int64_t>(handles_.at(h).pos); }
    std::int64_t size(int h) override {
        return static_cast<std::int64_t>(files[handles_.at(h).name].size());
    }
    bool close(int h) override { return handles_.erase(h) == 1; }
    bool remove(const std::string& n) override { return files.erase(n) == 1; }
    bool replace(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end()) return false;
        files[to] = std::move(it->second);
        files.erase(from);
        return true;
    }
    bool all_closed() const { return handles_.empty(); }

  private:
    struct Handle {
        std::string name;
        std::size_t pos = 0;
    };
    int add(const std::string& n) {
        handles_[next_] = {n};
        return next_++;
    }
    std::map<int, Handle> handles_;
    // Numbers go up and are not reused, so a closed handle can't reach a later file; at() throws
    // for it.
    int next_ = 3;
};

}  // namespace zeph::testing
