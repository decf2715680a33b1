#include "console/cp437.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

// Typed characters and documents both come back to the PC's codes through this lookup.
TEST(Cp437FromUnicode, TheUpperHalfComesBackToItsOwnCodes) {
    for (int code = 128; code < 255; ++code)
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<std::uint8_t>(code))), code)
            << code;
    for (char32_t ascii = 0; ascii < 0x80; ++ascii)
        EXPECT_EQ(cp437_from_unicode(ascii), ascii) << static_cast<unsigned>(ascii);
}

// The pictures of the control codes are not typed as those codes (a right arrow would be a
// Ctrl-Z), and a character the PC lacks has no code.
TEST(Cp437FromUnicode, PicturesOfControlCodesAndOthersHaveNone) {
    for (char32_t cp : {char32_t{0x2192}, char32_t{0x263A}, char32_t{0x2302}, char32_t{0x00A0},
                        char32_t{0x20AC}, char32_t{0x10FFFF}})
        EXPECT_EQ(cp437_from_unicode(cp), std::nullopt) << std::hex << static_cast<unsigned>(cp);
}

}  // namespace
}  // namespace zeph
