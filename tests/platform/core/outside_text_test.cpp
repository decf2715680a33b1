/*
 * Checks how text from outside is made fit to show: control characters and invalid UTF-8 turn into
 * visible escapes, valid UTF-8 stays, and long text is cut.
 */
#include "platform/core/outside_text.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

TEST(OutsideText, EscapesWhatCouldActOnATerminalAndCutsLongText) {
    struct Case {
        const char* name;
        std::string text, shown;
        OutsideTextForm form = {};
    };
    const std::string ellipsis = "\u2026";
    const Case cases[] = {
        {"plain", "disk1/ZEPH.EXE", "disk1/ZEPH.EXE"},
        {"title_and_clear", "\x1b]2;PWNED\a\x1b[2J", "\\e]2;PWNED\\x07\\e[2J"},
        {"newline_tab_return", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"nul_and_del", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"c1_control_as_utf8",
         "\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"valid_utf8_kept", "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x92\xbe",
         "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x92\xbe"},
        {"invalid_utf8", "\xff\xc3(\xe2\x82\xed\xa0\x80", "\\xff\\xc3(\\xe2\\x82\\xed\\xa0\\x80"},
        {"overlong_slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"sixty_kept_whole", std::string(60, 'x'), std::string(60, 'x')},
        {"sixty_one_cut", std::string(61, 'x'), std::string(60, 'x') + ellipsis},
        {"hundred_kilobytes", std::string(100000, '\x1b'),
         [] {
             // The limit counts characters before escaping: 60 escape characters are kept and
             // become 120 visible ones, followed by the ellipsis.
             std::string s;
             for (int i = 0; i < 60; ++i) s += "\\e";
             return s + "\u2026";
         }()},
        {"screen_form",
         "lp: \xe2\x80\x9cx\xe2\x80\x9d\a\xff" + std::string(10, 'y'),
         "lp: ?x?\\x07\\xffy...",
         {10, true}},
    };
    // In screen_form the limit of 10 covers "lp: ", the two quotes around x, the bell, the bad
    // byte and one y. Non-ASCII characters become question marks and the cut is shown as three
    // dots.
    for (const Case& c : cases) EXPECT_EQ(outside_text(c.text, c.form), c.shown) << c.name;
}

}  // namespace
}  // namespace zeph
