// The chunk-table container: "LZPX", a table of M file offsets (entry 0, the first chunk's
// offset, also ends the table), and one stream a chunk, each decoded whole. Unpacked into
// "UNCP": the same table pointing at records of a 4-byte length and the decoded bytes.
#include <cstring>

#include "uncompress/private/container_io.h"
#include "uncompress/uncompress.h"

namespace zeph {
namespace {

constexpr MessageChannel where = MessageChannel::error_box;

bool ReadLE32At(int fpin, std::int64_t at, std::uint32_t& value) {
    UncompressFiles& files = Host().files;
    std::uint8_t b[4];
    if (!files.seek(fpin, at) || files.read(fpin, b, 4) != 4) return false;
    value = GetLE32(b);
    return true;
}

// A table that cannot be right is refused before anything is written: entry 0 must end a
// whole table inside the file, and every chunk must start after the table with room for its
// length, which must fit the destination.
bool CheckTable(int fpin, const std::string& infil, std::uint32_t& max, Message& failure) {
    std::int64_t size = Host().files.size(fpin);
    std::uint32_t entry0;
    if (!ReadLE32At(fpin, 4, entry0) || entry0 < 4 || (entry0 - 4) % 4 != 0 || entry0 > size) {
        failure = BadTable(infil);
        return false;
    }
    max = (entry0 - 4) / 4;
    for (std::uint32_t k = 0; k < max; ++k) {
        std::uint32_t at, length;
        if (!ReadLE32At(fpin, 4 + 4 * std::int64_t{k}, at) || at < entry0 ||
            std::int64_t{at} + 4 > size) {
            failure = BadTable(infil);
            return false;
        }
        if (!ReadLE32At(fpin, at, length)) {
            failure = Damaged(infil);
            return false;
        }
        if (length > DESTSIZE) {
            Host().files.seek(fpin, at);
            failure = TooLong(fpin, infil, "LZPX", length);
            return false;
        }
    }
    return true;
}

// Writes the records; false with `failure` set when a chunk is damaged or a write fails.
bool WriteChunks(int fpin, int fpout, std::uint32_t max, const std::string& infil,
                 const std::string& outfil, Message& failure) {
    UncompressFiles& files = Host().files;
    std::uint8_t* pDest = Host().pDest;
    std::uint8_t b[4];
    if (!WriteAll(fpout, "UNCP", 4)) {
        failure = WriteFailed(outfil);
        return false;
    }
    std::uint64_t startpos = 4 + 4 * std::uint64_t{max};
    for (std::uint32_t k = 0; k < max; ++k) {
        std::uint32_t nextpos = 0;
        ReadLE32At(fpin, 4 + 4 * std::int64_t{k}, nextpos);
        files.seek(fpin, nextpos);
        std::uint32_t chunksize = LzUncompFull(fpin, pSrc, pDest);
        // The stored table holds 32-bit offsets: a file that would outgrow them is refused.
        if (LzStreamDamaged() || startpos + 4 + chunksize > 0xFFFFFFFFu) {
            failure = Damaged(infil);
            return false;
        }
        bool written = files.seek(fpout, 4 + 4 * std::int64_t{k});
        PutLE32(b, static_cast<std::uint32_t>(startpos));
        written = written && WriteAll(fpout, b, 4);
        written = written && files.seek(fpout, static_cast<std::int64_t>(startpos));
        PutLE32(b, chunksize);
        written = written && WriteAll(fpout, b, 4) && WriteAll(fpout, pDest, chunksize);
        if (!written) {
            failure = WriteFailed(outfil);
            return false;
        }
        startpos += chunksize + 4;
    }
    return true;
}

}  // namespace

int UncompressPic(const std::string& infil, const std::string& outfil) {
    UncompressFiles& files = Host().files;
    int fpin = files.open(infil);
    if (fpin < 0) {
        Tell(where, OpenFailed(infil));
        return 2;
    }
    Message failure;
    int ret = 0;
    std::uint8_t header[4];
    std::uint32_t max = 0;
    bool magic = files.read(fpin, header, 4) == 4;
    if (magic && std::memcmp(header, "UNCP", 4) == 0) {
        ret = 1;
    } else if (!magic || std::memcmp(header, "LZPX", 4) != 0) {
        failure = Unrecognized(infil);
        ret = 2;
    } else if (!CheckTable(fpin, infil, max, failure)) {
        ret = 2;
    } else {
        int fpout = files.create(outfil);
        if (fpout < 0) {
            failure = CreateFailed(outfil);
            ret = 2;
        } else {
            bool done = WriteChunks(fpin, fpout, max, infil, outfil, failure);
            if (!files.close(fpout) && done) {
                failure = WriteFailed(outfil);
                done = false;
            }
            if (!done) {
                files.remove(outfil);
                ret = 2;
            }
        }
    }
    files.close(fpin);
    if (ret == 2) Tell(where, failure);
    return ret;
}

}  // namespace zeph
