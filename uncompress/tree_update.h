#pragma once
// The tree update, in line in the decoding step (it runs once a symbol).
#include "uncompress/lzhuf.h"

namespace zeph {

// Counts are sorted, so the nodes that the incremented node must pass are one run of equal
// counts (k - 1) directly above it: its end is found by doubling steps and a binary search
// instead of a step at a time. The node reached is the same one.
inline int LastBelow(int n, unsigned k) {
    int lo = n + 1, step = 1;  // freq[lo] < k
    while (lo + step < TREE_SIZE && freq[lo + step] < k) {
        lo += step;
        step *= 2;
    }
    int hi = lo + step < TREE_SIZE ? lo + step : TREE_SIZE;  // freq[hi] >= k (the sentinel)
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (freq[mid] < k)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

inline void UpdateTree(int c) {
    if (freq[ROOT] == MAX_FREQ) Reconstruct();
    int n = prnt[c + TREE_SIZE];
    do {
        unsigned k = ++freq[n];
        if (k > freq[n + 1]) {
            int l = LastBelow(n, k);
            if (dmark[n] == dgen || dmark[l] == dgen) dvalid = false;
            freq[n] = freq[l];
            freq[l] = static_cast<std::uint16_t>(k);
            int i = son[n];
            prnt[i] = static_cast<std::int16_t>(l);
            if (i < TREE_SIZE) prnt[i + 1] = static_cast<std::int16_t>(l);
            int j = son[l];
            son[l] = static_cast<std::int16_t>(i);
            prnt[j] = static_cast<std::int16_t>(n);
            if (j < TREE_SIZE) prnt[j + 1] = static_cast<std::int16_t>(n);
            son[n] = static_cast<std::int16_t>(j);
            n = l;
        }
        n = prnt[n];
    } while (n != 0);
}

}  // namespace zeph
