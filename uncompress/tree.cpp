// The adaptive Huffman tree: nodes sorted by count, siblings adjacent, the root last.
#include <cstring>

#include "uncompress/tree_update.h"

namespace zeph {

void InitializeFreq() {
    for (int s = 0; s < N_CHAR; ++s) {
        freq[s] = 1;
        son[s] = static_cast<std::int16_t>(s + TREE_SIZE);
        prnt[s + TREE_SIZE] = static_cast<std::int16_t>(s);
    }
    for (int i = 0, j = N_CHAR; j < TREE_SIZE; i += 2, ++j) {
        freq[j] = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
        son[j] = static_cast<std::int16_t>(i);
        prnt[i] = prnt[i + 1] = static_cast<std::int16_t>(j);
    }
    freq[TREE_SIZE] = 0xFFFF;
    prnt[ROOT] = 0;
    dvalid = false;
}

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
        for (int k = 0; k < span; ++k) dcache[(prefix << (DCACHE_BITS - depth)) + k] = e;
        return;
    }
    for (int bit = 0; bit < 2; ++bit) {
        int m = n + bit;
        dmark[m] = dgen;
        dprefix[m] = static_cast<std::uint16_t>((prefix << 1) | bit);
        ddepth[m] = static_cast<std::uint8_t>(depth + 1);
        path[depth] = static_cast<std::int16_t>(m);
        FillCache(son[m], (prefix << 1) | bit, depth + 1, path);
    }
}

// Fills the entries below cached node m again, after its child link changed.
void RefillCache(int m) {
    int depth = ddepth[m];
    if (depth == DCACHE_BITS) {  // the last cached level, and the most often exchanged
        dcache[dprefix[m]].n = son[m];
        return;
    }
    std::int16_t path[DCACHE_BITS + 1] = {};
    std::memcpy(path, dcache[dprefix[m] << (DCACHE_BITS - depth)].path, sizeof path);
    FillCache(son[m], dprefix[m], depth, path);
}

// Takes the marks off the cached nodes below the node whose child link is n: a subtree that
// moves deeper must not leave marks below the cache's levels.
void Unmark(int n, int depth) {
    if (n >= TREE_SIZE || depth == DCACHE_BITS) return;
    for (int bit = 0; bit < 2; ++bit) {
        dmark[n + bit] = 0;
        Unmark(son[n + bit], depth + 1);
    }
}

}  // namespace

void RebuildDecodeCache() {
    if (++dgen == 0) {  // generations wrapped: no mark may look current
        for (auto& m : dmark) m = 0;
        dgen = 1;
    }
    dmark[ROOT] = dgen;
    std::int16_t path[DCACHE_BITS + 1] = {};
    FillCache(son[ROOT], 0, 0, path);
    dvalid = true;
}

// Counts are equal, so neither node lies below the other: the two subtrees are apart.
void ExchangeCached(int n, int l) {
    bool mn = dvalid && dmark[n] == dgen, ml = dvalid && dmark[l] == dgen;
    if (mn) Unmark(son[n], ddepth[n]);
    if (ml) Unmark(son[l], ddepth[l]);
    Exchange(n, l);
    if (mn) RefillCache(n);
    if (ml) RefillCache(l);
}

void Reconstruct() {
    dvalid = false;
    int j = 0;
    for (int i = 0; i < TREE_SIZE; ++i) {
        if (son[i] >= TREE_SIZE) {
            freq[j] = static_cast<std::uint16_t>((freq[i] + 1u) / 2);
            son[j] = son[i];
            ++j;
        }
    }
    for (int i = 0, j = N_CHAR; j < TREE_SIZE; i += 2, ++j) {
        auto f = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
        freq[j] = f;
        int k = j - 1;
        while (f < freq[k]) --k;
        ++k;
        std::memmove(&freq[k + 1], &freq[k], sizeof freq[0] * (j - k));
        std::memmove(&son[k + 1], &son[k], sizeof son[0] * (j - k));
        freq[k] = f;
        son[k] = static_cast<std::int16_t>(i);
    }
    for (int i = 0; i < TREE_SIZE; ++i) {
        int k = son[i];
        prnt[k] = static_cast<std::int16_t>(i);
        if (k < TREE_SIZE) prnt[k + 1] = static_cast<std::int16_t>(i);
    }
}

void Update(int c) {
    UpdateTree(c, prnt[c + TREE_SIZE]);
}

}  // namespace zeph
