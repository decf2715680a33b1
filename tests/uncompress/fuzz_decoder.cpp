// libFuzzer target over the three container operations, and the drivers against the plain
// decoder. The input is a packed file; it lives in memory, so a run costs no disk.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/active.h"
#include "tests/uncompress/reference_decoder.h"
#include "uncompress/uncompress.h"

namespace {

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
        long n = o.pos >= f.size() ? 0 : std::min<long>(c, static_cast<long>(f.size() - o.pos));
        if (n > 0) std::memcpy(b, f.data() + o.pos, static_cast<std::size_t>(n));
        o.pos += static_cast<std::size_t>(n);
        return n;
    }
    long write(int h, const void* b, long c) override {
        Handle& o = handles_.at(h);
        Bytes& f = files[o.name];
        if (o.pos + static_cast<std::size_t>(c) > (64u << 20)) return -1;  // a full disk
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
    int next_ = 3;
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, data + size);
    MemoryFiles files;
    Bytes dest(zeph::DESTSIZE);
    zeph::UncompressHost host{files, dest.data()};
    zeph::Active<zeph::UncompressHost> active(host);

    // The operations: a failure leaves the packed file as it was and no other file.
    files.files = {{"IN", input}};
    int all = zeph::UncompressAll("IN");
    check(files.all_closed() && files.files.size() == 1 &&
          (all == 0 || files.files["IN"] == input));
    for (int pic = 0; pic < 2; ++pic) {
        files.files = {{"IN", input}};
        int r = pic ? zeph::UncompressPic("IN", "OUT") : zeph::UncompressAct("IN", "OUT");
        check(files.all_closed() && files.files["IN"] == input);
        check(r == 0 || files.files.count("OUT") == 0);
    }

    // The input after a 4-byte magic as a bare stream: both drivers give the plain decoder's
    // bytes. Only for lengths that decode quickly.
    if (size >= 8) {
        zeph::lzenc::ByteSpan stream(data + 4, size - 4);
        std::uint32_t textsize =
            data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t{data[7]} << 24;
        if (textsize <= 300000) {
            std::memset(zeph::pSrc, 0x3C, sizeof zeph::pSrc);
            zeph::testing::ReferenceResult ref =
                zeph::testing::reference_decode(stream, zeph::pSrc);
            files.files = {{"S", Bytes(stream.begin(), stream.end())}};
            int h = files.open("S");
            Bytes out;
            while (std::uint32_t n = zeph::LzUncompPart(h, zeph::pSrc, dest.data())) {
                check(n <= zeph::MAXCHUNK);
                out.insert(out.end(), dest.begin(), dest.begin() + n);
                if (out.size() >= ref.out.size()) break;  // what follows is a further stream
            }
            zeph::LzUncompPartReset();
            check(out == ref.out);
            if (textsize <= zeph::DESTSIZE) {
                std::memset(zeph::pSrc, 0x3C, sizeof zeph::pSrc);
                files.seek(h, 0);
                std::uint32_t n = zeph::LzUncompFull(h, zeph::pSrc, dest.data());
                check(n == std::min<std::size_t>(ref.out.size(), zeph::DESTSIZE));
                check(std::equal(dest.begin(), dest.begin() + n, ref.out.begin()));
                check(files.tell(h) == static_cast<std::int64_t>(ref.bytes_read));
            }
            files.close(h);
        }
    }
    return 0;
}
