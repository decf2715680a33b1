#pragma once
// The bit reader: the input buffer behind the accumulator, its refills, and where a stream
// starts and ends in its file.
#include <cstdint>

#include "uncompress/uncompress_host.h"

namespace zeph {

// The accumulator, its count of valid bits and the read position in the input buffer, as
// the drivers hold them in locals during a call: in registers, off the memory round trip.
struct BitBuffer {
    std::uint64_t buf;
    unsigned len;
    unsigned pos;
};

inline constexpr unsigned INBUF_SIZE = 32768;
struct InputBuffer {
    UncompressFiles* files;
    int handle;
    std::uint8_t data[INBUF_SIZE];
    unsigned pos, end;
    bool eof;
    std::uint64_t base;   // stream bytes before data[0]
    std::uint64_t zeros;  // zero bytes supplied past the end of the file
    std::uint64_t code;   // stream bytes before the code bits (the length field)
    std::int64_t start;   // file position of the stream, -1 when unknown
};
extern InputBuffer inbuf;

// Stream start: takes `textsize` from the file's next 4 bytes and resets the bit input and
// the tree. The ring is the caller's.
void StartStream(UncompressFiles& files, int infile);
// Ends a stream: leaves the file where a byte-at-a-time reader would have left it, so that
// whatever follows the stream is read from its first byte.
void EndStream();
// True when the current stream's length field is missing or cut short, or the stream took
// code bits beyond the end of its file.
bool StreamOverrun();
// True when the file ended where the current stream's length field would start.
bool StreamAbsent();

// Tops the accumulator up to at least 56 bits (zero bits past the end of the file).
BitBuffer FillBitsSlow(BitBuffer in);

// Fast refill: whole bytes into the accumulator while at least 8 are buffered.
inline void FillBits(BitBuffer& in) {
    if (in.pos + 8 <= inbuf.end) {
        const std::uint8_t* p = inbuf.data + in.pos;
        std::uint64_t v = (std::uint64_t{p[0]} << 56) | (std::uint64_t{p[1]} << 48) |
                          (std::uint64_t{p[2]} << 40) | (std::uint64_t{p[3]} << 32) |
                          (std::uint64_t{p[4]} << 24) | (std::uint64_t{p[5]} << 16) |
                          (std::uint64_t{p[6]} << 8) | std::uint64_t{p[7]};
        unsigned n = (63 - in.len) >> 3;
        // Bits below the n new bytes are the following bytes' own bits: a later refill ORs
        // the same values into the same places.
        in.buf |= v >> in.len;
        in.pos += n;
        in.len += n * 8;
    } else {
        BitBuffer b = FillBitsSlow(in);  // field by field, so that `in` stays in registers
        in.buf = b.buf;
        in.len = b.len;
        in.pos = b.pos;
    }
}

}  // namespace zeph
