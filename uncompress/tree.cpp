// The adaptive Huffman tree: nodes sorted by count, siblings adjacent, the root last.
#include <cstring>

#include "uncompress/lzhuf.h"

namespace zeph {

static void IndexCounts() {
    for (int i = 0; i < TREE_SIZE; ++i) lastof[freq[i]] = static_cast<std::int16_t>(i);
}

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
    IndexCounts();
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
    IndexCounts();
}

// Node n, count v, must move above every other node of count v before it grows: the
// highest of them, lastof[v], is the node the upward scan would find.
void Update(int c) {
    if (freq[ROOT] == MAX_FREQ) Reconstruct();
    int n = prnt[c + TREE_SIZE];
    do {
        unsigned v = freq[n];
        int l = n;
        if (freq[n + 1] == v) {  // counts are sorted: the same as v + 1 > freq[n + 1]
            l = lastof[v];
            int i = son[n], j = son[l];
            son[l] = static_cast<std::int16_t>(i);
            son[n] = static_cast<std::int16_t>(j);
            prnt[i] = static_cast<std::int16_t>(l);
            if (i < TREE_SIZE) prnt[i + 1] = static_cast<std::int16_t>(l);
            prnt[j] = static_cast<std::int16_t>(n);
            if (j < TREE_SIZE) prnt[j + 1] = static_cast<std::int16_t>(n);
        }
        freq[l] = static_cast<std::uint16_t>(v + 1);
        lastof[v] = static_cast<std::int16_t>(l - 1);  // stale when l was the only one
        if (freq[l + 1] != v + 1) lastof[v + 1] = static_cast<std::int16_t>(l);
        n = prnt[l];
    } while (n != 0);
}

}  // namespace zeph
