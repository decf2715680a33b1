#pragma once
// The adaptive-Huffman LZ decoder core: constants, the module-wide decoder state and the
// operations on the tree and the bit input. One stream at a time.
#include <cstdint>

#include "uncompress/position_tables.h"
#include "uncompress/uncompress_host.h"

namespace zeph {

inline constexpr int RING_SIZE = 4096;
inline constexpr int RING_MASK = RING_SIZE - 1;
inline constexpr int MAX_MATCH = 60;  // longest match; length = symbol - 253
inline constexpr int THRESHOLD = 2;
inline constexpr int N_CHAR = 256 - THRESHOLD + MAX_MATCH;  // 314 symbols
inline constexpr int TREE_SIZE = 2 * N_CHAR - 1;            // 627 nodes
inline constexpr int ROOT = TREE_SIZE - 1;
inline constexpr unsigned MAX_FREQ = 0x8000;
inline constexpr int RING_START = RING_SIZE - MAX_MATCH;  // 4,036: first byte written

// The tree: node counts (entry TREE_SIZE is the 0xFFFF sentinel), child links (a value of
// TREE_SIZE or more is the leaf of symbol value - TREE_SIZE) and parent links (entries
// TREE_SIZE + s give the node of symbol s's leaf).
extern std::uint16_t freq[TREE_SIZE + 1];
extern std::int16_t son[TREE_SIZE];
extern std::int16_t prnt[TREE_SIZE + N_CHAR];
// The links as unsigned node numbers (they are never negative): indexes that need no sign
// extension on the hot paths.
inline unsigned Son(unsigned n) {
    return static_cast<std::uint16_t>(son[n]);
}
inline unsigned Parent(unsigned n) {
    return static_cast<std::uint16_t>(prnt[n]);
}

// A cache of the tree's top levels for decoding: for each value of the next DCACHE_BITS code
// bits, the walk's state after them (or the leaf reached sooner), the nodes it passed and the
// bits taken. The nodes whose child links it read carry the cache's generation in dmark, and
// their place in it (dprefix, the code bits that lead to them, and ddepth, how many). An
// exchange of such a node in Update mends only the entries below the two nodes; a rebuild is
// needed only after Reconstruct or at a stream's start.
inline constexpr int DCACHE_BITS = 7;
// Room for a walk's nodes: with the sibling property and every count at least 1, a leaf at
// depth d needs a root count of at least the Fibonacci number F(d + 2), and the root's count
// is at most 0x8000, so no leaf lies deeper than 21 levels.
inline constexpr int MAX_DEPTH = 32;
struct alignas(32) DecodeEntry {
    // The nodes whose child links were read, from the top: taken of them. One more place
    // than levels, for a 16-byte copy.
    std::int16_t path[DCACHE_BITS + 1];
    std::int16_t n;      // as in the walk: a child link, TREE_SIZE or more for a leaf
    std::uint8_t taken;  // bits
};
extern DecodeEntry dcache[1 << DCACHE_BITS];
extern std::uint32_t dmark[TREE_SIZE];
extern std::uint16_t dprefix[TREE_SIZE];
extern std::uint8_t ddepth[TREE_SIZE];
extern std::uint32_t dgen;
extern bool dvalid;
void RebuildDecodeCache();
// Exchanges the child links of nodes n and l (as Update does) when either is in the cache,
// and mends the cache's entries below both.
void ExchangeCached(int n, int l);

// Bit input. The accumulator is 64 bits wide: the unread bits sit left-aligned, the next bit
// is bit 63, and getlen counts the valid ones. Bits are taken in the same order as through a
// 16-bit accumulator; only the read-ahead is larger.
extern std::uint64_t getbuf;
extern unsigned getlen;
extern std::uint32_t textsize;
extern bool streamdamaged;  // what LzStreamDamaged reports

void InitializeFreq();
void Reconstruct();
void Update(int c);
int GetBit();
unsigned DecodePosition();

// Stream start: takes `textsize` from the file's next 4 bytes and resets the bit input and
// the tree. The ring is the caller's.
void StartStream(UncompressFiles& files, int infile);
// The accumulator, its count of valid bits and the read position in the input buffer, as
// the drivers hold them in locals during a call: in registers, off the memory round trip.
// Between calls they rest in getbuf, getlen and inbuf.pos.
struct BitBuffer {
    std::uint64_t buf;
    unsigned len;
    unsigned pos;
};
// Tops the accumulator up to at least 56 bits (zero bits past the end of the file).
BitBuffer FillBitsSlow(BitBuffer in);
// Ends a stream: leaves the file where a byte-at-a-time reader would have left it, so that
// whatever follows the stream is read from its first byte.
void EndStream();
// True when the current stream's length field is missing or cut short, or the stream took
// code bits beyond the end of its file.
bool StreamOverrun();
// True when the file ended where the current stream's length field would start.
bool StreamAbsent();

// The input buffer behind the bit input, exposed for the inline fast path.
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

inline BitBuffer LoadBits() {
    return {getbuf, getlen, inbuf.pos};
}
inline void StoreBits(BitBuffer in) {
    getbuf = in.buf;
    getlen = in.len;
    inbuf.pos = in.pos;
}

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

// The position code: its first byte gives the upper 6 bits and the bits taken.
inline unsigned DecodePosition(BitBuffer& in) {
    unsigned b = static_cast<unsigned>(in.buf >> 56);
    unsigned bits = dlength[b] + 6u;
    unsigned p = (unsigned{decoder[b]} << 6) | static_cast<unsigned>((in.buf >> (64 - bits)) & 63);
    in.buf <<= bits;
    in.len -= bits;
    return p;
}

}  // namespace zeph
