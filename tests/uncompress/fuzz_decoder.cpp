// libFuzzer target over the three container operations, and the drivers against the plain
// decoder. The input is a packed file; it lives in memory, so a run costs no disk.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/active.h"
#include "tests/uncompress/memory_files.h"
#include "tests/uncompress/reference_decoder.h"
#include "uncompress/uncompress.h"

namespace {

using zeph::testing::Bytes;
using zeph::testing::MemoryFiles;

void check(bool ok) {
    if (!ok) std::abort();
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

// Whether every chunk of a chunk table starts with a whole length field inside the file.
bool chunk_lengths_whole(const Bytes& b) {
    if (b.size() < 8) return false;
    std::uint32_t entry0 = le32(b, 4);
    if (entry0 < 4 || entry0 > b.size()) return false;
    for (std::size_t k = 0; 8 + 4 * k <= entry0; ++k)
        if (std::uint64_t{le32(b, 4 + 4 * k)} + 4 > b.size()) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, data + size);
    MemoryFiles files;
    Bytes dest(zeph::DESTSIZE);
    std::string said;  // the last message of an operation
    zeph::UncompressHost host{files, dest.data(),
                              [&](zeph::MessageChannel, std::string_view text) { said = text; }};
    zeph::Active<zeph::UncompressHost> active(host);

    // The operations: a failure leaves the packed file as it was and no other file; a success
    // needs every stream's length field whole.
    files.files = {{"IN", input}};
    int all = zeph::UncompressAll("IN");
    const bool too_long = said.starts_with("Stream too long for MIKT");
    check(files.all_closed() && files.files.size() == 1 &&
          (all == 0 || files.files["IN"] == input));
    check(all != 0 || size >= 8);
    for (int pic = 0; pic < 2; ++pic) {
        files.files = {{"IN", input}};
        int r = pic ? zeph::UncompressPic("IN", "OUT") : zeph::UncompressAct("IN", "OUT");
        check(files.all_closed() && files.files["IN"] == input);
        check(r == 0 || files.files.count("OUT") == 0);
        if (r == 0) check(pic ? chunk_lengths_whole(input) : size >= 14);
    }

    // A stream cut inside its length field is damaged for both drivers.
    if (size < 8) {
        files.files = {{"S", Bytes(input.begin() + std::min<std::size_t>(size, 4), input.end())}};
        int h = files.open("S");
        zeph::LzUncompFull(h, zeph::pSrc, dest.data());
        check(zeph::LzStreamDamaged());
        files.seek(h, 0);
        zeph::LzUncompPart(h, zeph::pSrc, dest.data());
        check(zeph::LzStreamDamaged());
        zeph::LzUncompPartReset();
        files.close(h);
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
            bool sound = true;  // no chunk up to the stream's length took bits it does not have
            while (std::uint32_t n = zeph::LzUncompPart(h, zeph::pSrc, dest.data())) {
                check(n <= zeph::MAXCHUNK);
                if (out.size() < textsize && zeph::LzStreamDamaged()) sound = false;
                out.insert(out.end(), dest.begin(), dest.begin() + n);
                if (out.size() >= ref.out.size()) break;  // what follows is a further stream
            }
            zeph::LzUncompPartReset();
            check(out == ref.out);
            // MIKT says "too long" exactly for a sound stream longer than the buffer.
            if (std::memcmp(data, "MIKT", 4) == 0)
                check(too_long == (textsize > zeph::DESTSIZE && sound && out.size() >= textsize));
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
