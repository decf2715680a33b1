/*
 * Keeps an adaptive Huffman tree in arrays ordered by rising weight, with siblings side by side,
 * so that frequent symbols move towards the root and get short codes. A son value of T or more
 * marks a leaf for symbol value - T. initialize must run first; path reads a symbol's current code
 * and update then changes the tree.
 */
#include "tools/lzenc/lzenc.h"

namespace zeph::lzenc {

void AdaptiveTree::initialize() {
    for (int i = 0; i < N_CHAR; ++i) {
        freq[i] = 1;
        son[i] = static_cast<std::int16_t>(i + T);
        prnt[i + T] = static_cast<std::int16_t>(i);
    }
    for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
        freq[j] = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
        son[j] = static_cast<std::int16_t>(i);
        prnt[i] = prnt[i + 1] = static_cast<std::int16_t>(j);
    }
    // A sentinel above any weight: the scans in update stop here without a bounds check.
    freq[T] = 0xFFFF;
    prnt[R] = 0;
}

void AdaptiveTree::reconstruct() {
    int j = 0;
    for (int i = 0; i < T; ++i) {
        if (son[i] >= T) {
            // Rounding up keeps each weight at 1 or more: 5 becomes 3, 1 stays 1.
            freq[j] = static_cast<std::uint16_t>((freq[i] + 1u) / 2);
            son[j] = son[i];
            ++j;
        }
    }
    for (int i = 0, j = N_CHAR; j < T; i += 2, ++j) {
        auto f = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
        freq[j] = f;
        // Finds the place that keeps the weights sorted; the new node goes after those of equal
        // weight.
        int k = j - 1;
        while (f < freq[k]) --k;
        ++k;
        for (int m = j; m > k; --m) {
            freq[m] = freq[m - 1];
            son[m] = son[m - 1];
        }
        freq[k] = f;
        son[k] = static_cast<std::int16_t>(i);
    }
    for (int i = 0; i < T; ++i) {
        int k = son[i];
        prnt[k] = static_cast<std::int16_t>(i);
        if (k < T) prnt[k + 1] = static_cast<std::int16_t>(i);
    }
}

void AdaptiveTree::update(int c) {
    if (freq[R] == 0x8000) reconstruct();
    int n = prnt[c + T];
    do {
        unsigned k = ++freq[n];
        if (k > freq[n + 1]) {
            // Swaps with the last lighter node: in 3 3 3 4, raising the first to 4 exchanges it
            // with the third.
            int l = n + 1;
            while (k > freq[l + 1]) ++l;
            freq[n] = freq[l];
            freq[l] = static_cast<std::uint16_t>(k);
            int i = son[n];
            prnt[i] = static_cast<std::int16_t>(l);
            if (i < T) prnt[i + 1] = static_cast<std::int16_t>(l);
            int j = son[l];
            son[l] = static_cast<std::int16_t>(i);
            prnt[j] = static_cast<std::int16_t>(n);
            if (j < T) prnt[j + 1] = static_cast<std::int16_t>(n);
            son[n] = static_cast<std::int16_t>(j);
            n = l;
        }
        n = prnt[n];
    } while (n != 0);
}

void AdaptiveTree::path(int c, std::uint32_t& bits, int& n) const {
    bits = 0;
    n = 0;
    // From the leaf up: each step's bit goes above the ones below it, so the root's ends up
    // the most significant.
    for (int node = prnt[c + T]; node != R; node = prnt[node]) {
        int parent = prnt[node];
        // The right sibling, at son + 1, gives a 1 bit.
        if (node != son[parent]) bits |= 1u << n;
        ++n;
    }
}

}  // namespace zeph::lzenc
