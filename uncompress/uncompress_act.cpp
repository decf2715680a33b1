// The header container: a 4-byte magic and 6 bytes of the product's own, then "LZST" (decoded
// whole) or "LZSP" (decoded in chunks) one stream, "UNCS" the raw bytes.
#include <cstring>

#include "uncompress/private/container_io.h"
#include "uncompress/uncompress.h"

namespace zeph {
namespace {
constexpr MessageChannel where = MessageChannel::error_box;
}

int UncompressAct(const std::string& infil, const std::string& outfil) {
    UncompressFiles& files = Host().files;
    int fpin = files.open(infil);
    if (fpin < 0) {
        Tell(where, OpenFailed(infil));
        return 2;
    }
    std::uint8_t header[10];
    long got = files.read(fpin, header, sizeof header);
    int cmptyp = 0;
    if (got >= 4) {
        if (std::memcmp(header, "LZST", 4) == 0) cmptyp = 1;
        if (std::memcmp(header, "LZSP", 4) == 0) cmptyp = 2;
        // Already unpacked: the result is 1 and outfil is never created, so the caller still has
        // only infil.
        if (std::memcmp(header, "UNCS", 4) == 0) {
            files.close(fpin);
            return 1;
        }
    }
    if (cmptyp == 0) {
        Tell(where, Unrecognized(infil));
        files.close(fpin);
        return 2;
    }
    std::uint32_t length;
    // A known magic with fewer than 10 bytes read is damaged. `length` is set only if PeekLength
    // succeeds, so both conditions test `got` first; 65,501 is refused for LZST, while LZSP goes
    // on in chunks.
    if (got < 10 || (cmptyp == 1 && PeekLength(fpin, length) && length > DESTSIZE)) {
        Tell(where, got < 10 ? Damaged(infil) : TooLong(fpin, infil, "LZST", length));
        files.close(fpin);
        return 2;
    }
    int fpout = files.create(outfil);
    if (fpout < 0) {
        Tell(where, CreateFailed(outfil));
        files.close(fpin);
        return 2;
    }
    // Only the magic changes; the 6 bytes after it are carried over, so a later call on the output
    // returns 1.
    std::memcpy(header, "UNCS", 4);
    CopyResult result = WriteAll(fpout, header, sizeof header) ? CopyStream(fpin, fpout, cmptyp)
                                                               : CopyResult::write_failed;
    // The close comes first in the test, so it runs whatever the result; its failure turns only
    // `done` into a write failure and keeps an earlier `damaged`.
    if (!files.close(fpout) && result == CopyResult::done) result = CopyResult::write_failed;
    files.close(fpin);
    if (result == CopyResult::done) return 0;
    // Both files are closed by now; a partial output must not stay behind under a valid UNCS
    // header.
    files.remove(outfil);
    if (result == CopyResult::damaged)
        Tell(where, Damaged(infil));
    else
        Tell(where, WriteFailed(outfil));
    return 2;
}

}  // namespace zeph
