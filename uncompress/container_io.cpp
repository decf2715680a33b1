#include "uncompress/private/container_io.h"

#include <strings.h>

#include <cstring>

#include "platform/core/active.h"
#include "platform/core/outside_text.h"
#include "uncompress/uncompress.h"

namespace zeph {

UncompressHost& Host() {
    return Active<UncompressHost>::get();
}

void Tell(MessageChannel where, const Message& message) {
    UncompressHost& host = Host();
    if (!host.getkey) {
        if (host.show) host.show(where, message.text);
        return;
    }
    std::string full = message.text + message.gap + "Press any key...";
    if (where == MessageChannel::standard_output) full = "\n" + full + "\n";
    if (host.show) host.show(where, full);
    host.getkey();
}

namespace {
std::string named(const std::string& name, const std::string& product) {
    return outside_text(name) + (product.empty() ? "" : " for " + outside_text(product));
}
}  // namespace

Message OpenFailed(const std::string& name) {
    return {"Unable to open file: " + outside_text(name), "   "};
}
Message CreateFailed(const std::string& name, const std::string& product) {
    // The host's full flag describes an earlier file call, so build this message before another
    // create or write can change the flag.
    if (Host().files.full()) return {"Disk full: unable to create " + named(name, product), "   "};
    return {"Unable to create file: " + named(name, product), "   "};
}
Message WriteFailed(const std::string& name, const std::string& product) {
    if (Host().files.full()) return {"Disk full: unable to write " + named(name, product), "   "};
    return {"Unable to write file: " + named(name, product), "   "};
}
Message ReplaceFailed(const std::string& name) {
    return {"Unable to replace file: " + outside_text(name), "   "};
}
Message Unrecognized(const std::string& name) {
    return {"Unrecognized header in " + outside_text(name) + "."};
}
Message Damaged(const std::string& name) {
    return {"Damaged data in " + outside_text(name) + "."};
}
Message BadTable(const std::string& name) {
    return {"Bad chunk table in " + outside_text(name) + "."};
}

Message TooLong(int fpin, const std::string& name, const char* form, std::uint32_t length) {
    UncompressFiles& files = Host().files;
    std::int64_t at = files.tell(fpin);
    std::uint64_t decoded = 0;
    bool sound = true;
    while (sound && decoded < length) {
        std::uint32_t n = LzUncompPart(fpin, pSrc, Host().pDest);
        sound = n > 0 && !LzStreamDamaged();
        decoded += n;
    }
    LzUncompPartReset();
    files.seek(fpin, at);
    if (!sound) return Damaged(name);
    const char* what = std::strcmp(form, "LZPX") == 0 ? "Chunk" : "Stream";
    return {std::string(what) + " too long for " + form + " in " + outside_text(name) + ": " +
            std::to_string(length) + " bytes, at most " + std::to_string(DESTSIZE) + "."};
}

int UncompressFiles::create_temporary(const std::string& packed, std::string& name) {
    // Keeps everything through the last separator, so "dir/a.bin" gives "dir/tmpfile" and a bare
    // "a.bin" gives "tmpfile".
    std::size_t cut = packed.find_last_of("/\\:");
    name = (cut == std::string::npos ? std::string() : packed.substr(0, cut + 1)) + "tmpfile";
    // A packed file itself called "TMPFILE" gets -1 and no create, which could otherwise empty the
    // input before it is read.
    return strcasecmp(name.c_str(), packed.c_str()) == 0 ? -1 : create(name);
}

bool UncompressTargetFull() {
    return Host().files.full();
}

std::uint32_t GetLE32(const std::uint8_t* p) {
    // The top byte is widened first because a value of 0x80 or more shifted by 24 would not fit an
    // int. Bytes 60 EA 00 00 give 0xEA60, or 60,000.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

void PutLE32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool PeekLength(int fpin, std::uint32_t& length) {
    UncompressFiles& files = Host().files;
    std::int64_t at = files.tell(fpin);
    std::uint8_t b[4];
    long n = files.read(fpin, b, 4);
    // Going back comes before the count is judged, so a short read also leaves the position where
    // it was.
    files.seek(fpin, at);
    length = GetLE32(b);
    return n == 4;
}

bool WriteAll(int fpout, const void* data, std::uint32_t n) {
    // Zero bytes succeed without a call to the host; a short count is a failure.
    return n == 0 || Host().files.write(fpout, data, n) == static_cast<long>(n);
}

CopyResult CopyStream(int fpin, int fpout, int cmptyp) {
    std::uint8_t* pDest = Host().pDest;
    if (cmptyp == 1) {
        std::uint32_t n = LzUncompFull(fpin, pSrc, pDest);
        // Damage is tested before the count, since a damaged stream may return 0 or some bytes,
        // and neither may be written.
        if (LzStreamDamaged()) return CopyResult::damaged;
        return WriteAll(fpout, pDest, n) ? CopyResult::done : CopyResult::write_failed;
    }
    for (;;) {
        std::uint32_t n = LzUncompPart(fpin, pSrc, pDest);
        if (LzStreamDamaged()) {
            // Leaving early must clear the suspended state, or the next LzUncompPart call would
            // carry on with this stream instead of starting its own.
            LzUncompPartReset();
            return CopyResult::damaged;
        }
        if (n == 0) return CopyResult::done;
        if (!WriteAll(fpout, pDest, n)) {
            LzUncompPartReset();
            return CopyResult::write_failed;
        }
    }
}

}  // namespace zeph
