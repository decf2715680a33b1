// The adaptive Huffman tree: nodes sorted by count, siblings adjacent, the root last.
#include "uncompress/private/tree_update.h"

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
    dcache.valid = false;
}

// The halved leaves keep their order, and the new inner nodes come in order of count, so
// the tree is a merge of the two: on equal counts the leaf first, as an insertion after the
// equal nodes would place them. Node b's children are nodes 2b and 2b + 1, which lie below
// the place it takes.
void Reconstruct() {
    dcache.valid = false;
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
