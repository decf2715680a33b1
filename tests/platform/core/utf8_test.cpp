#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zeph {
namespace {

TEST(DecodeUtf8, ReadsTheFirstCharacterAndRefusesEveryOtherForm) {
    const struct {
        const char* name;
        std::string bytes;
        Utf8Char::Status status;
        char32_t code;
        std::size_t length;
    } cases[] = {
        {"ascii", "Ab", Utf8Char::complete, 'A', 1},
        {"two_bytes", "\xc3\xa9x", Utf8Char::complete, 0xE9, 2},
        {"three_bytes", "\xe2\x82\xac", Utf8Char::complete, 0x20AC, 3},
        {"four_bytes", "\xf0\x9f\x98\x80", Utf8Char::complete, 0x1F600, 4},
        {"lowest_of_two", "\xc2\x80", Utf8Char::complete, 0x80, 2},
        {"lowest_of_three", "\xe0\xa0\x80", Utf8Char::complete, 0x800, 3},
        {"lowest_of_four", "\xf0\x90\x80\x80", Utf8Char::complete, 0x10000, 4},
        {"below_the_surrogates", "\xed\x9f\xbf", Utf8Char::complete, 0xD7FF, 3},
        {"above_the_surrogates", "\xee\x80\x80", Utf8Char::complete, 0xE000, 3},
        {"highest", "\xf4\x8f\xbf\xbf", Utf8Char::complete, 0x10FFFF, 4},
        {"overlong_slash", "\xc0\xaf", Utf8Char::invalid, 0, 1},
        {"overlong_two", "\xc1\xbf", Utf8Char::invalid, 0, 1},
        {"overlong_three", "\xe0\x81\x81", Utf8Char::invalid, 0, 1},
        {"overlong_four", "\xf0\x8f\xbf\xbf", Utf8Char::invalid, 0, 1},
        {"first_surrogate", "\xed\xa0\x80", Utf8Char::invalid, 0, 1},
        {"last_surrogate", "\xed\xbf\xbf", Utf8Char::invalid, 0, 1},
        {"beyond_10ffff", "\xf4\x90\x80\x80", Utf8Char::invalid, 0, 1},
        {"lead_f5", "\xf5\x80\x80\x80", Utf8Char::invalid, 0, 1},
        {"byte_ff", "\xff", Utf8Char::invalid, 0, 1},
        {"stray_continuation", "\x80\x80", Utf8Char::invalid, 0, 1},
        {"broken_off_by_ascii",
         "\xe2\x82"
         "A",
         Utf8Char::invalid, 0, 1},
        {"nothing", "", Utf8Char::incomplete, 0, 0},
        {"lead_alone", "\xc3", Utf8Char::incomplete, 0, 1},
        {"three_of_four", "\xf0\x9f\x98", Utf8Char::incomplete, 0, 3},
        // A stream must not wait for the rest of what can never be a character.
        {"overlong_begun", "\xe0\x81", Utf8Char::invalid, 0, 1},
        {"surrogate_begun", "\xed\xa0", Utf8Char::invalid, 0, 1},
        {"beyond_begun", "\xf4\x90", Utf8Char::invalid, 0, 1},
    };
    for (const auto& c : cases) {
        const Utf8Char got = decode_utf8(c.bytes);
        EXPECT_EQ(got.status, c.status) << c.name;
        EXPECT_EQ(got.length, c.length) << c.name;
        if (c.status == Utf8Char::complete) {
            EXPECT_EQ(got.code, c.code) << c.name;
        }
    }
}

// Every string of three bytes, and every start of four: what is taken as a character is the
// encoder's form of that character, and each character of those lengths is taken once.
TEST(DecodeUtf8, EveryCharacterHasOneFormAndNoOtherFormIsTaken) {
    std::size_t taken[5] = {};
    std::string form;
    auto check = [&](std::string_view bytes) {
        const Utf8Char c = decode_utf8(bytes);
        if (c.status != Utf8Char::complete) return;
        form.clear();
        append_utf8(form, c.code);
        ASSERT_EQ(form, bytes.substr(0, c.length));
        if (c.length == bytes.size()) ++taken[c.length];
    };
    char b[4] = {};
    for (int x = 0; x < 256; ++x) {
        b[0] = static_cast<char>(x);
        for (int y = 0; y < 256; ++y) {
            b[1] = static_cast<char>(y);
            for (int z = 0; z < 256; ++z) {
                b[2] = static_cast<char>(z);
                check({b, 3});
            }
            if (x >= 0xF0) {
                b[2] = b[3] = '\x80';
                check({b, 4});
            }
        }
    }
    EXPECT_EQ(taken[3], 0x10000u - 0x800 - 0x800);  // less the surrogates
    EXPECT_EQ(taken[4], 0x100000u / 0x1000);        // one for each 4096 from U+10000 on
}

TEST(AppendUtf8, WritesWhatHasNoFormAsTheReplacementCharacter) {
    const struct {
        char32_t code;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7FF, "\xdf\xbf"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
        {0xD800, "\xef\xbf\xbd"},
        {0xDFFF, "\xef\xbf\xbd"},
        {0x110000, "\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        append_utf8(out, c.code);
        EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << static_cast<unsigned>(c.code);
    }
}

}  // namespace
}  // namespace zeph
