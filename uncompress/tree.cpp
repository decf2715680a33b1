// The adaptive Huffman tree: nodes sorted by count, siblings adjacent, the root last.
#include <cstring>

#include "uncompress/lzhuf.h"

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
}

void Reconstruct() {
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

// Counts are sorted, so the nodes that the incremented node must pass are one run of equal
// counts (k - 1) directly above it: its end is found by doubling steps and a binary search
// instead of a step at a time. The node reached is the same one.
static inline int LastBelow(int n, unsigned k) {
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

void Update(int c) {
    if (freq[ROOT] == MAX_FREQ) Reconstruct();
    int n = prnt[c + TREE_SIZE];
    do {
        unsigned k = ++freq[n];
        if (k > freq[n + 1]) {
            int l = LastBelow(n, k);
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
