/*
 * Checks the mapping from Unicode to code page 437 through a helper that turns the bytes and count
 * from cp437_for into a string. The upper half must survive a round trip, while other characters
 * become printable substitutes, "?" or nothing.
 */
#include "viewer/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace viewer {
namespace {

std::string cp437_of(char32_t code) {
    unsigned char out[3];
    int n = cp437_for(code, out);
    // The length comes from n, since the result may be empty, as for a combining accent, or fill
    // all three bytes, as "(c)" does.
    return std::string(reinterpret_cast<const char*>(out), n);
}

TEST(Cp437For, EveryCharacterOfTheUpperHalfIsItsOwnCode) {
    for (int code = 128; code < 255; ++code)
        EXPECT_EQ(cp437_of(zeph::cp437_to_unicode(static_cast<std::uint8_t>(code))),
                  std::string(1, static_cast<char>(code)))
            << code;
    // Code 255 is tested from its Unicode side, the no-break space, as the loop stops at 254.
    EXPECT_EQ(cp437_of(0x00A0), "\xff");
    for (char32_t ascii = 0; ascii < 0x80; ++ascii)
        EXPECT_EQ(cp437_of(ascii), std::string(1, static_cast<char>(ascii)));
}

// The pictures of codes 1-31 would be control characters in a line: a right arrow would be a
// Ctrl-Z, a note a carriage return.
TEST(Cp437For, ThePicturesOfControlCodesAreNotTaken) {
    for (int code = 1; code < 32; ++code) {
        std::string got = cp437_of(zeph::cp437_to_unicode(static_cast<std::uint8_t>(code)));
        for (unsigned char c : got) EXPECT_GE(c, 32) << code;
    }
    EXPECT_EQ(cp437_of(0x2192), "->");
    EXPECT_EQ(cp437_of(0x266A), "?");
}

TEST(Cp437For, StandInsForWhatCp437Lacks) {
    const struct {
        char32_t code;
        const char* want;
    } cases[] = {{0x201C, "\""},   {0x2019, "'"},  {0x2014, "-"},   {0x2026, "..."},
                 {0x2022, "\xf9"}, {0x00C3, "A"},  {0x0142, "l"},   {0x017E, "z"},
                 {0x0301, ""},     {0xFEFF, ""},   {0x00A9, "(c)"}, {0x256D, "\xda"},
                 {0x4E2D, "?"},    {0x1F600, "?"}, {0x0085, "?"},   {0x03B2, "\xe1"}};
    for (const auto& c : cases)
        EXPECT_EQ(cp437_of(c.code), c.want) << std::hex << static_cast<unsigned>(c.code);
}

}  // namespace
}  // namespace viewer
