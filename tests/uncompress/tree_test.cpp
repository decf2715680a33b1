// The tree of the decoder against the plain update and rebuild, after every symbol.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tools/lzenc/lzenc.h"
#include "uncompress/private/decode_step.h"

namespace zeph {
namespace {

bool same_tree(const lzenc::AdaptiveTree& ref) {
    return std::memcmp(ref.freq, freq, sizeof ref.freq) == 0 &&
           std::memcmp(ref.son, son, sizeof ref.son) == 0 &&
           std::memcmp(ref.prnt, prnt, sizeof ref.prnt) == 0;
}

struct SymbolMix {
    const char* name;
    std::function<int(std::mt19937&)> draw;
};

class TreeAgainstPlainUpdate : public ::testing::TestWithParam<SymbolMix> {};

TEST_P(TreeAgainstPlainUpdate, IdenticalAfterEverySymbol) {
    std::mt19937 rng(42);
    lzenc::AdaptiveTree ref;
    InitializeFreq();
    ASSERT_TRUE(same_tree(ref));
    // Long enough for several rebuilds (one about every 32,000 symbols).
    for (int i = 0; i < 200000; ++i) {
        int c = GetParam().draw(rng);
        ref.update(c);
        Update(c);
        ASSERT_TRUE(same_tree(ref)) << "after symbol " << i << " (" << c << ")";
    }
}

// The decoding walk, which climbs along the nodes it read and keeps the decode cache: each
// symbol's code from the plain tree decodes to that symbol and leaves the same tree.
TEST_P(TreeAgainstPlainUpdate, DecodingWalkLeavesTheSameTree) {
    std::mt19937 rng(42);
    lzenc::AdaptiveTree ref;
    InitializeFreq();
    for (int i = 0; i < 200000; ++i) {
        int c = GetParam().draw(rng);
        std::uint32_t bits;
        int n;
        ref.path(c, bits, n);
        BitBuffer in{std::uint64_t{bits} << (64 - n), 64, 0};
        ASSERT_EQ(DecodeChar(in), c) << "symbol " << i;
        ASSERT_EQ(in.len, 64u - n) << "symbol " << i;
        ref.update(c);
        ASSERT_TRUE(same_tree(ref)) << "after symbol " << i << " (" << c << ")";
    }
}

// The decode cache as Update mends it against one rebuilt from the tree, after every symbol:
// the same entries, the same nodes marked (none left below the cached levels), and the same
// places recorded for them.
TEST_P(TreeAgainstPlainUpdate, MendedDecodeCacheAsRebuiltAfterEverySymbol) {
    std::mt19937 rng(42);
    InitializeFreq();
    RebuildDecodeCache();
    for (int i = 0; i < 200000; ++i) {
        int c = GetParam().draw(rng);
        Update(c);
        if (!dcache.valid) {  // a rebuild of the tree
            RebuildDecodeCache();
            continue;
        }
        DecodeEntry mended[1 << DCACHE_BITS];
        std::memcpy(mended, dcache.entry, sizeof dcache.entry);
        bool marked[TREE_SIZE];
        for (int m = 0; m < TREE_SIZE; ++m) marked[m] = Cached(m);
        std::uint16_t places[TREE_SIZE];
        for (int m = 0; m < TREE_SIZE; ++m)
            places[m] = marked[m] ? dcache.prefix[m] << 4 | dcache.depth[m] : 0;
        RebuildDecodeCache();
        for (int k = 0; k < 1 << DCACHE_BITS; ++k) {
            ASSERT_EQ(mended[k].n, dcache.entry[k].n) << "entry " << k << " after symbol " << i;
            ASSERT_EQ(mended[k].taken, dcache.entry[k].taken)
                << "entry " << k << " after symbol " << i;
            for (int d = 0; d < dcache.entry[k].taken; ++d)
                ASSERT_EQ(mended[k].path[d], dcache.entry[k].path[d])
                    << "entry " << k << " level " << d << " after symbol " << i;
        }
        for (int m = 0; m < TREE_SIZE; ++m) {
            ASSERT_EQ(marked[m], Cached(m)) << "node " << m << " after symbol " << i;
            if (marked[m]) {
                ASSERT_EQ(places[m], dcache.prefix[m] << 4 | dcache.depth[m])
                    << "node " << m << " after symbol " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, TreeAgainstPlainUpdate,
    ::testing::Values(
        SymbolMix{"uniform", [](std::mt19937& r) { return static_cast<int>(r() % 314); }},
        SymbolMix{"skewed",
                  [](std::mt19937& r) {
                      std::geometric_distribution<int> g(0.08);
                      return std::min(313, g(r));
                  }},
        SymbolMix{"one_symbol_then_others",
                  [](std::mt19937& r) {
                      static int n = 0;
                      return ++n < 40000 ? 'e' : static_cast<int>(r() % 314);
                  }},
        // Random bytes: runs of equal counts over most leaves, longer than 16.
        SymbolMix{"literals_only", [](std::mt19937& r) { return static_cast<int>(r() % 256); }},
        // Bursts of one symbol: exchanges in the top levels, next to the root.
        SymbolMix{"bursts",
                  [](std::mt19937& r) {
                      static int n = 0, c = 0;
                      if (n++ % 500 == 0) c = static_cast<int>(r() % 314);
                      return c;
                  }},
        SymbolMix{"lengths_only",
                  [](std::mt19937& r) { return 256 + static_cast<int>(r() % 58); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tree, StartsWithRootCount314AndRebuildsAtUpdate32455) {
    InitializeFreq();
    EXPECT_EQ(freq[ROOT], 314);
    EXPECT_EQ(freq[TREE_SIZE], 0xFFFF);
    EXPECT_EQ(prnt[ROOT], 0);
    for (int i = 1; i <= 32454; ++i) Update(i % 2 ? 'a' : 300);
    EXPECT_EQ(freq[ROOT], 0x8000);  // not yet rebuilt
    Update('a');                    // update 32,455 rebuilds first
    EXPECT_LT(freq[ROOT], 0x8000);
    for (int i = 0; i < TREE_SIZE; ++i) EXPECT_GE(freq[i], 1) << i;  // halving keeps counts
}

}  // namespace
}  // namespace zeph
