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

// The halved leaves keep their order, and the new inner nodes come in order of count, so
// the tree is a merge of the two: on equal counts the leaf first, as an insertion after the
// equal nodes would place them. Node b's children are nodes 2b and 2b + 1, which lie below
// the place it takes.
void Reconstruct() {
    dvalid = false;
    std::uint16_t leaf_freq[N_CHAR];
    std::int16_t leaf_son[N_CHAR];
    int leaves = 0;
    for (int i = 0; i < TREE_SIZE; ++i) {
        if (son[i] >= TREE_SIZE) {
            leaf_freq[leaves] = static_cast<std::uint16_t>((freq[i] + 1u) / 2);
            leaf_son[leaves] = son[i];
            ++leaves;
        }
    }
    int a = 0, b = 0;  // the next leaf, the next inner node
    for (int p = 0; p < TREE_SIZE; ++p) {
        bool inner_ready = 2 * b + 1 < p;
        unsigned inner = inner_ready ? freq[2 * b] + freq[2 * b + 1] : 0;
        if (a < leaves && (!inner_ready || leaf_freq[a] <= inner)) {
            freq[p] = leaf_freq[a];
            son[p] = leaf_son[a];
            prnt[leaf_son[a]] = static_cast<std::int16_t>(p);
            ++a;
        } else {
            freq[p] = static_cast<std::uint16_t>(inner);
            son[p] = static_cast<std::int16_t>(2 * b);
            prnt[2 * b] = prnt[2 * b + 1] = static_cast<std::int16_t>(p);
            ++b;
        }
    }
}

void Update(int c) {
    UpdateTree(c, prnt[c + TREE_SIZE]);
}

}  // namespace zeph
