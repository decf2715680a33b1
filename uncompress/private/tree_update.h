#pragma once
// The tree update, in line in the decoding step (it runs once a symbol).
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

#include "uncompress/private/decode_cache.h"

namespace zeph {

// Counts are sorted, so the nodes that node n (count v) must pass before it grows are the
// run of count v directly above it, and the node to exchange is that run's last. The 16
// counts above n are compared at once (runs are mostly shorter); a longer run, or one near
// the root, goes on by doubling steps and a binary search. The node found is the one the
// plain scan finds.
inline int LastOfRun(int n, unsigned v) {
    int lo = n + 1;  // freq[lo] == v
#if defined(__SSE2__)
    if (n + 16 < TREE_SIZE) {  // all 16 inside freq, the sentinel at most among them
        const __m128i key = _mm_set1_epi16(static_cast<short>(v));
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(freq + n + 1));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(freq + n + 9));
        auto eq = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, key), _mm_cmpeq_epi16(b, key))));
        if (eq != 0xFFFF) return n + __builtin_ctz(~eq);  // the first unequal is n + 1 + ctz
        lo = n + 16;
    }
#endif
    int step = 1;
    while (lo + step < TREE_SIZE && freq[lo + step] == v) {
        lo += step;
        step *= 2;
    }
    int hi = lo + step < TREE_SIZE ? lo + step : TREE_SIZE;  // freq[hi] > v (the sentinel)
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (freq[mid] == v)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Swaps the subtrees below nodes n and l. A child that is a leaf has no second link: its
// store goes to the sink.
inline void Exchange(int n, int l) {
    unsigned i = Son(static_cast<unsigned>(n));
    unsigned j = Son(static_cast<unsigned>(l));
    unsigned i1 = i < TREE_SIZE ? i + 1 : PRNT_SINK;
    unsigned j1 = j < TREE_SIZE ? j + 1 : PRNT_SINK;
    prnt[i] = static_cast<std::int16_t>(l);
    prnt[i1] = static_cast<std::int16_t>(l);
    son[l] = static_cast<std::int16_t>(i);
    prnt[j] = static_cast<std::int16_t>(n);
    prnt[j1] = static_cast<std::int16_t>(n);
    son[n] = static_cast<std::int16_t>(j);
}

// A node's count and its upper neighbour's, in one load.
inline std::uint32_t CountPair(unsigned n) {
    std::uint32_t w;
    std::memcpy(&w, freq + n, sizeof w);
    return w;
}

// Climbs from node n, the one whose child link is c's leaf, to the root.
inline void UpdateTree(int c, int n) {
    if (freq[ROOT] == MAX_FREQ) {
        Reconstruct();
        n = prnt[c + TREE_SIZE];
    }
    unsigned m = static_cast<unsigned>(n);  // never the root, nor l below
    do {
        std::uint32_t w = CountPair(m);
        auto v = static_cast<std::uint16_t>(w);
        if (v == static_cast<std::uint16_t>(w >> 16)) {  // sorted counts: v + 1 > freq[m + 1]
            int l = LastOfRun(static_cast<int>(m), v);
            if (Cached(m) || Cached(l))
                ExchangeCached(static_cast<int>(m), l);
            else
                Exchange(static_cast<int>(m), l);
            m = static_cast<unsigned>(l);  // freq[l] was v as well: the counts stay as they are
        }
        freq[m] = static_cast<std::uint16_t>(v + 1);
        m = Parent(m);
    } while (m != ROOT);
    ++freq[ROOT];  // the sentinel above it: never an exchange
}

// The same update, given the walk's nodes from the top (path[depth - 1] is the one whose
// child link is c's leaf). Up to the first exchange they are the nodes the parent links
// lead to, so the climb need not wait for each link's load; from there on it takes the links.
inline void UpdateAlong(int c, const std::int16_t* path, unsigned depth) {
    if (freq[ROOT] == MAX_FREQ) {  // a rebuild first, which moves the nodes
        Update(c);
        return;
    }
    while (depth > 0) {
        unsigned n = static_cast<std::uint16_t>(path[--depth]);
        std::uint32_t w = CountPair(n);
        auto v = static_cast<std::uint16_t>(w);
        if (v == static_cast<std::uint16_t>(w >> 16)) {
            UpdateTree(c, static_cast<int>(n));
            return;
        }
        freq[n] = static_cast<std::uint16_t>(v + 1);
    }
    ++freq[ROOT];
}

}  // namespace zeph
