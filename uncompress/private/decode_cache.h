#pragma once
// A cache of the tree's top levels for decoding: for each value of the next DCACHE_BITS code
// bits, the walk's state after them (or the leaf reached sooner), the nodes it passed and the
// bits taken. The nodes whose child links it read carry the cache's generation in `mark`, and
// their place in it (`prefix`, the code bits that lead to them, and `depth`, how many). An
// exchange of such a node mends only the entries below the two nodes; a rebuild is needed
// only after Reconstruct or at a stream's start.
#include <cstdint>

#include "uncompress/private/lzhuf.h"

namespace zeph {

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

struct DecodeCache {
    DecodeEntry entry[1 << DCACHE_BITS];
    std::uint32_t mark[TREE_SIZE];
    std::uint16_t prefix[TREE_SIZE];
    std::uint8_t depth[TREE_SIZE];
    std::uint32_t gen;
    bool valid;
};
extern DecodeCache dcache;

// True when node m's child link is read by the cache.
inline bool Cached(unsigned m) {
    return dcache.mark[m] == dcache.gen;
}

void RebuildDecodeCache();
// Exchanges the child links of nodes n and l (as the update does) when either is in the
// cache, and mends the cache's entries below both.
void ExchangeCached(int n, int l);

}  // namespace zeph
