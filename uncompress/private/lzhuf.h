#pragma once
// The adaptive-Huffman LZ decoder core: constants, the tree, the bit accumulator and the
// operations on them, by the names the decoder's description gives. One stream at a time.
#include <cstdint>

#include "uncompress/private/bit_reader.h"
#include "uncompress/private/position_tables.h"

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
// TREE_SIZE + s give the node of symbol s's leaf; one more entry takes the update's store of
// a second child link for a child that is a leaf, so that it needs no branch). One record,
// so that the hot loops reach all three from one base register.
struct TreeArrays {
    std::uint16_t freq[TREE_SIZE + 1];
    std::int16_t son[TREE_SIZE];
    std::int16_t prnt[TREE_SIZE + N_CHAR + 1];  // the last: PRNT_SINK
};
inline constexpr int PRNT_SINK = TREE_SIZE + N_CHAR;
extern TreeArrays tree;
inline constexpr auto& freq = tree.freq;
inline constexpr auto& son = tree.son;
inline constexpr auto& prnt = tree.prnt;
// The links as unsigned node numbers (they are never negative): indexes that need no sign
// extension on the hot paths.
inline unsigned Son(unsigned n) {
    return static_cast<std::uint16_t>(son[n]);
}
inline unsigned Parent(unsigned n) {
    return static_cast<std::uint16_t>(prnt[n]);
}

// The accumulator is 64 bits wide: the unread bits sit left-aligned, the next bit is bit 63,
// and getlen counts the valid ones. Bits are taken in the same order as through a 16-bit
// accumulator; only the read-ahead is larger.
extern std::uint64_t getbuf;
extern unsigned getlen;
extern std::uint32_t textsize;
extern bool streamdamaged;  // what LzStreamDamaged reports

void InitializeFreq();
void Reconstruct();
// The update on its own: the drivers' step climbs along the nodes its walk read instead
// (tree_update.h), and comes here when the tree is rebuilt first.
void Update(int c);

// The accumulator as the drivers hold it in locals during a call; between calls it rests
// in getbuf, getlen and inbuf.pos.
inline BitBuffer LoadBits() {
    return {getbuf, getlen, inbuf.pos};
}
inline void StoreBits(BitBuffer in) {
    getbuf = in.buf;
    getlen = in.len;
    inbuf.pos = in.pos;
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
