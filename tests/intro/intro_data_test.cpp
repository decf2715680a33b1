// The intro's own data: the font's form, the pages' form, the colour ramp.
#include <gtest/gtest.h>

#include <cstring>

#include "intro/private/intro_display.h"

namespace intro {
namespace {

// The font starts at the space, 0x20, so 'A' (0x41) is glyph 33. There is no range check, so the
// caller must pass a code the font holds.
const std::uint8_t* glyph(char c) {
    return text_font + (c - 0x20) * GLYPH_BYTES;
}

TEST(IntroData, TheGlyphOfAIsAsDesigned) {
    const std::uint8_t a[16] = {0x7C, 0xE6, 0xE6, 0xE6, 0xE6, 0xFE, 0xE6, 0xE6,
                                0xE6, 0xE6, 0xE6, 0xE0, 0xE0, 0xE0, 0xE0, 0x00};
    EXPECT_EQ(std::memcmp(glyph('A'), a, 16), 0);
}

TEST(IntroData, GlyphsLeaveTheLastRowAndColumnBlankAndOnlyTheUnusedCodesAreEmpty) {
    for (int code = 0x20; code < 0x60; ++code) {
        const std::uint8_t* g = glyph(static_cast<char>(code));
        int bits = 0;
        for (int row = 0; row < 16; ++row) {
            EXPECT_EQ(g[row] & 0x01, 0) << code;
            // Gathers the dots of all 16 rows, so the result is zero only when the whole glyph is
            // empty.
            bits |= g[row];
        }
        EXPECT_EQ(g[15], 0) << code;
        // The space and the codes 0x5C to 0x5F must be empty, and every other code must have at
        // least one dot.
        bool blank = code == 0x20 || code >= 0x5C;
        EXPECT_EQ(bits == 0, blank) << code;
    }
}

TEST(IntroData, TwoPagesOfTwelveLinesInTheFontsRangeThenAZero) {
    // Two pages of 12 lines of 40 characters make 960, so line n of a page starts at n * 40.
    EXPECT_EQ(std::strlen(intro_text), 960u);
    for (int i = 0; i < 960; ++i) {
        char c = intro_text[i];
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || std::strchr(" !-.:", c)) << i;
    }
    const std::string first(intro_text, 480);
    const std::string rule(39, '-');
    EXPECT_EQ(first.substr(0, 39), rule);
    EXPECT_EQ(first.substr(80, 39), rule);
    EXPECT_NE(first.find("ZEPH"), std::string::npos);
    const std::string second(intro_text + 480, 480);
    EXPECT_EQ(second.substr(9 * 40, 39), rule);
    EXPECT_EQ(second.substr(11 * 40, 39), rule);
}

TEST(IntroData, TheRampRunsFromKeyToKeyAndBackWithoutAJump) {
    // Fills colour_ramp, so it has to come before the comparisons.
    build_ramp();
    struct Case {
        int entry;
        std::uint8_t r, g, b;
    };
    // Keys lie 48 entries apart and a component moves by at most one per entry: red falls from 48
    // at entry 0 to 1 at entry 47 and 0 at entry 48. Entry 239 is one step from entry 0, so the
    // ramp closes on itself.
    const Case cases[] = {{0, 48, 48, 48}, {1, 47, 48, 48}, {47, 1, 48, 48},  {48, 0, 48, 48},
                          {95, 47, 1, 1},  {96, 48, 0, 0},  {144, 48, 0, 48}, {239, 47, 47, 48}};
    for (const Case& c : cases) {
        EXPECT_EQ(colour_ramp[c.entry][0], c.r) << c.entry;
        EXPECT_EQ(colour_ramp[c.entry][1], c.g) << c.entry;
        EXPECT_EQ(colour_ramp[c.entry][2], c.b) << c.entry;
    }
}

TEST(IntroData, TheFirstStarsStartWhereTheyAreGiven) {
    const std::uint16_t first[10] = {162, 288, 305, 165, 214, 244, 305, 129, 308, 118};
    EXPECT_EQ(std::memcmp(star_start, first, sizeof first), 0);
    for (std::uint16_t x : star_start) EXPECT_LT(x, 320);
}

}  // namespace
}  // namespace intro
