// The generic container: "MIKT" (decoded whole) or "MIKP" (decoded in chunks) followed by one
// stream; unpacked in place under the same name.
#include <cstring>

#include "uncompress/private/container_io.h"
#include "uncompress/uncompress.h"

namespace zeph {
namespace {

constexpr MessageChannel where = MessageChannel::standard_output;

}  // namespace

int UncompressAll(const std::string& infil) {
    UncompressFiles& files = Host().files;
    int fpin = files.open(infil);
    if (fpin < 0) {
        Tell(where, OpenFailed(infil));
        return 2;
    }
    std::uint8_t header[4];
    int cmptyp = 0;
    if (files.read(fpin, header, 4) == 4) {
        if (std::memcmp(header, "MIKT", 4) == 0) cmptyp = 1;
        if (std::memcmp(header, "MIKP", 4) == 0) cmptyp = 2;
    }
    if (cmptyp == 0) {
        files.close(fpin);
        return 2;
    }
    std::uint32_t length;
    if (cmptyp == 1 && PeekLength(fpin, length) && length > DESTSIZE) {
        Message refusal = TooLong(fpin, infil, "MIKT", length);
        files.close(fpin);
        Tell(where, refusal);
        return 2;
    }
    // The temporary file goes next to the packed file, so that it can be renamed over it.
    std::string outfil;
    int fpout = files.create_temporary(infil, outfil);
    if (fpout < 0) {
        Tell(where, CreateFailed(outfil, infil));
        files.close(fpin);
        return 1;
    }
    CopyResult result = CopyStream(fpin, fpout, cmptyp);
    if (!files.close(fpout) && result == CopyResult::done) result = CopyResult::write_failed;
    files.close(fpin);
    if (result != CopyResult::done) {
        files.remove(outfil);
        if (result == CopyResult::damaged)
            Tell(where, Damaged(infil));
        else
            Tell(where, WriteFailed(outfil, infil));
        return 2;
    }
    // One rename over the packed file: at every moment one of the two is on disk.
    if (!files.replace(outfil, infil)) {
        files.remove(outfil);
        Tell(where, ReplaceFailed(infil));
        return 2;
    }
    return 0;
}

}  // namespace zeph
