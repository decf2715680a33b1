// The generic container: "MIKT" (decoded whole) or "MIKP" (decoded in chunks) followed by one
// stream; unpacked in place under the same name.
#include <strings.h>

#include <cstring>

#include "uncompress/container_io.h"
#include "uncompress/uncompress.h"

namespace zeph {
namespace {

constexpr MessageChannel where = MessageChannel::standard_output;

// The temporary file goes next to the packed file, so that it can be renamed over it. For a
// bare name, as the installer gives, that is the current directory.
std::string TempNameFor(const std::string& infil) {
    std::size_t cut = infil.find_last_of("/\\:");
    return (cut == std::string::npos ? std::string() : infil.substr(0, cut + 1)) + "tmpfile";
}

}  // namespace

int UncompressAll(const std::string& infil) {
    UncompressFiles& files = Host().files;
    const std::string outfil = TempNameFor(infil);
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
        files.close(fpin);
        Tell(where, Damaged(infil));
        return 2;
    }
    // A packed file named like the temporary file would be truncated by creating it.
    int fpout = strcasecmp(outfil.c_str(), infil.c_str()) == 0 ? -1 : files.create(outfil);
    if (fpout < 0) {
        Tell(where, CreateFailed(outfil));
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
            Tell(where, WriteFailed(outfil));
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
