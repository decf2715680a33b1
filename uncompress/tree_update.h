#pragma once
// The tree update, in line in the decoding step (it runs once a symbol).
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "uncompress/lzhuf.h"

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

// Swaps the subtrees below nodes n and l.
inline void Exchange(int n, int l) {
    int i = son[n];
    prnt[i] = static_cast<std::int16_t>(l);
    if (i < TREE_SIZE) prnt[i + 1] = static_cast<std::int16_t>(l);
    int j = son[l];
    son[l] = static_cast<std::int16_t>(i);
    prnt[j] = static_cast<std::int16_t>(n);
    if (j < TREE_SIZE) prnt[j + 1] = static_cast<std::int16_t>(n);
    son[n] = static_cast<std::int16_t>(j);
}

// Node n is the one whose child link is c's leaf, as the decoding walk found it.
inline void UpdateTree(int c, int n) {
    if (freq[ROOT] == MAX_FREQ) {
        Reconstruct();
        n = prnt[c + TREE_SIZE];
    }
    do {
        unsigned v = freq[n];
        if (freq[n + 1] == v) {  // sorted counts: the same as v + 1 > freq[n + 1]
            int l = LastOfRun(n, v);
            if (dmark[n] == dgen || dmark[l] == dgen)
                ExchangeCached(n, l);
            else
                Exchange(n, l);
            n = l;  // freq[l] was v as well: the exchange leaves the counts as they are
        }
        freq[n] = static_cast<std::uint16_t>(v + 1);
        n = prnt[n];
    } while (n != 0);
}

}  // namespace zeph
