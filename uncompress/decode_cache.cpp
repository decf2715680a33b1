// The decode cache: its rebuild, and its mending after an exchange.
#include "uncompress/private/decode_cache.h"

#include <cstring>

#include "uncompress/private/tree_update.h"

namespace zeph {

DecodeCache dcache;

namespace {

// Fills the entries for the code prefixes `prefix` (`depth` bits) below the node whose
// child link is n, path[depth - 1], and marks the nodes read on the way. path holds the nodes
// above, from the top.
void FillCache(int n, unsigned prefix, int depth, std::int16_t* path) {
    if (n >= TREE_SIZE || depth == DCACHE_BITS) {
        int span = 1 << (DCACHE_BITS - depth);
        DecodeEntry e{};
        std::memcpy(e.path, path, sizeof e.path);
        e.n = static_cast<std::int16_t>(n);
        e.taken = static_cast<std::uint8_t>(depth);
        for (int k = 0; k < span; ++k) dcache.entry[(prefix << (DCACHE_BITS - depth)) + k] = e;
        return;
    }
    for (int bit = 0; bit < 2; ++bit) {
        int m = n + bit;
        dcache.mark[m] = dcache.gen;
        dcache.prefix[m] = static_cast<std::uint16_t>((prefix << 1) | bit);
        dcache.depth[m] = static_cast<std::uint8_t>(depth + 1);
        path[depth] = static_cast<std::int16_t>(m);
        FillCache(son[m], (prefix << 1) | bit, depth + 1, path);
    }
}

// Fills the entries below cached node m again, after its child link changed.
void RefillCache(int m) {
    int depth = dcache.depth[m];
    if (depth == DCACHE_BITS) {  // the last cached level, and the most often exchanged
        dcache.entry[dcache.prefix[m]].n = son[m];
        return;
    }
    std::int16_t path[DCACHE_BITS + 1] = {};
    std::memcpy(path, dcache.entry[dcache.prefix[m] << (DCACHE_BITS - depth)].path, sizeof path);
    FillCache(son[m], dcache.prefix[m], depth, path);
}

// Takes the marks off the cached nodes below the node whose child link is n: a subtree that
// moves deeper must not leave marks below the cache's levels.
void Unmark(int n, int depth) {
    if (n >= TREE_SIZE || depth == DCACHE_BITS) return;
    for (int bit = 0; bit < 2; ++bit) {
        dcache.mark[n + bit] = 0;
        Unmark(son[n + bit], depth + 1);
    }
}

}  // namespace

void RebuildDecodeCache() {
    if (++dcache.gen == 0) {  // generations wrapped: no mark may look current
        for (auto& m : dcache.mark) m = 0;
        dcache.gen = 1;
    }
    dcache.mark[ROOT] = dcache.gen;
    std::int16_t path[DCACHE_BITS + 1] = {};
    FillCache(son[ROOT], 0, 0, path);
    dcache.valid = true;
}

// Counts are equal, so neither node lies below the other: the two subtrees are apart.
void ExchangeCached(int n, int l) {
    bool mn = dcache.valid && Cached(n), ml = dcache.valid && Cached(l);
    if (mn) Unmark(son[n], dcache.depth[n]);
    if (ml) Unmark(son[l], dcache.depth[l]);
    Exchange(n, l);
    if (mn) RefillCache(n);
    if (ml) RefillCache(l);
}

}  // namespace zeph
