#include "console/terminal/private/escape_writer.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

// The shortest move the terminal takes from where its cursor is. The scroll region 2-21 is
// set first, so that a line feed is known not to scroll above row 21.
struct MoveCase {
    const char* name;
    int from_col, from_row, to_col, to_row;
    const char* bytes;
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, TakeTheShortestForm) {
    const MoveCase& c = GetParam();
    EscapeWriter w(ColourDepth::ansi16);
    w.scroll(2, 21, false, 1);
    w.move_to(c.from_col, c.from_row);
    w.take();
    w.move_to(c.to_col, c.to_row);
    EXPECT_EQ(w.take(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(FromTheCursor, Moves,
                         ::testing::Values(MoveCase{"OneLeftIsABackspace", 10, 5, 9, 5, "\b"},
                                           MoveCase{"RowStartIsACarriageReturn", 10, 5, 1, 5, "\r"},
                                           MoveCase{"NearTheRowStart", 40, 5, 4, 5, "\r\x1b[3C"},
                                           MoveCase{"Forward", 10, 5, 30, 5, "\x1b[20C"},
                                           MoveCase{"DownOneIsALineFeed", 10, 5, 10, 6, "\n"},
                                           MoveCase{"NextRowStart", 10, 5, 1, 6, "\r\n"},
                                           // A line feed on the region's last row would scroll it.
                                           MoveCase{"NotFromTheRegionsLastRow", 10, 21, 1, 22,
                                                    "\x1b[22H"},
                                           MoveCase{"Elsewhere", 10, 5, 64, 24, "\x1b[24;64H"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeWriter, ATerminalWithOtherAddressingGetsItsOwn) {
    TerminalCaps caps;
    caps.ansi_cursor = false;
    caps.cursor_address = "\x1b=%p1%' '%+%c%p2%' '%+%c";  // a VT52-like entry
    EscapeWriter w(ColourDepth::monochrome, caps);
    w.move_to(3, 2);
    EXPECT_EQ(w.take(), "\x1b=!\"");
}

// NO_COLOR and terminals without colours: the attributes as a monochrome adapter showed them.
struct MonoCase {
    const char* name;
    std::uint8_t attr;
    const char* sgr;
};

class Monochrome : public ::testing::TestWithParam<MonoCase> {};

TEST_P(Monochrome, AttributesAsTheMonochromeAdapterShowedThem) {
    EXPECT_EQ(monochrome_sgr(GetParam().attr), GetParam().sgr);
}

INSTANTIATE_TEST_SUITE_P(
    PcAttributes, Monochrome,
    ::testing::Values(MonoCase{"GreyOnBlackIsPlain", 0x07, "0"},
                      MonoCase{"WhiteIsBold", 0x0F, "0;1"}, MonoCase{"DarkGreyIsBold", 0x08, "0;1"},
                      MonoCase{"BlackOnGreyIsReverse", 0x70, "0;7"},
                      MonoCase{"WhiteOnBlueIsBoldReverse", 0x1F, "0;1;7"},
                      // The viewer's search highlight (yellow) and selected option (magenta
                      // on grey) differ from the text around them by colour alone.
                      MonoCase{"YellowHighlightIsUnderlined", 0x0E, "0;1;4"},
                      MonoCase{"MagentaOnGreyIsUnderlinedReverse", 0x75, "0;4;7"},
                      MonoCase{"BlinkIsBlink", 0x87, "0;5"},
                      MonoCase{"BlackOnBlackIsHidden", 0x00, "0;8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeWriter, MonochromeSendsAStyleOnlyWhenItChanges) {
    EscapeWriter w(ColourDepth::monochrome);
    w.attribute(0x07);
    w.attribute(0x17);  // grey on blue: reverse
    w.attribute(0x27);  // grey on green: the same reverse
    w.glyph('a');
    EXPECT_EQ(w.take(), "\x1b[0m\x1b[0;7ma");
}

TEST(EscapeWriter, EightColoursShowBrightForegroundsAsBold) {
    EscapeWriter w(ColourDepth::ansi8);
    w.attribute(0x1E);  // yellow on blue
    w.attribute(0x16);  // brown on blue
    w.attribute(0xC6);  // on bright red: red, blinking
    EXPECT_EQ(w.take(), "\x1b[0;1;33;44m\x1b[22;33m\x1b[5;41m");
}

// A run of one glyph is repeated (REP) only where the terminal is known to repeat it: an ASCII
// character, on an entry with rep, outside GNU screen (which has no REP under any TERM). tmux
// with TERM=xterm-256color repeats no other character: a frame line of ▀ goes out whole.
struct RepeatCase {
    const char* name;
    const char* term;
    bool in_screen;
    bool repeats_ascii;
};

class Repeats : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(Repeats, OnlyAnAsciiRunWhereTheTerminalRepeatsIt) {
    const RepeatCase& c = GetParam();
    for (const bool ascii : {true, false}) {
        EscapeWriter w(ColourDepth::ansi16, terminal_caps(c.term, c.in_screen));
        w.glyph(ascii ? '-' : 0xDF, 50);
        const std::string one = ascii ? "-" : "\u2580";
        std::string whole;
        for (int i = 0; i < 50; ++i) whole += one;
        EXPECT_EQ(w.take(), ascii && c.repeats_ascii ? one + "\x1b[49b" : whole)
            << (ascii ? "ASCII" : "non-ASCII");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Repeats,
    ::testing::Values(RepeatCase{"Xterm256", "xterm-256color", false, true},
                      RepeatCase{"Xterm256InScreen", "xterm-256color", true, false},
                      RepeatCase{"Tmux256", "tmux-256color", false, false},
                      RepeatCase{"Screen256", "screen-256color", false, false},
                      RepeatCase{"NoEntry", "zeph-no-such-terminal", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeph
