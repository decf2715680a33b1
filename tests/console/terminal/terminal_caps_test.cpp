#include "console/terminal/private/terminal_caps.h"

#include <gtest/gtest.h>

#include "console/terminal/private/colours.h"

namespace zeph {
namespace {

// What the display takes from each terminal's entry (ncurses' own entries), and xterm's
// sequences for a name terminfo does not know.
struct CapsCase {
    const char* name;
    const char* term;
    bool from_entry;
    ColourDepth depth;  // without COLORTERM
    const char* enter_alternate;
    const char* hide_cursor;
    const char* block_cursor;  // empty: no cursor shapes
    bool erase_in_colour;
    const char* key_bytes;  // a key the entry names, and its PC scan code
    int key_scan;
};

class TerminalCapsTable : public ::testing::TestWithParam<CapsCase> {};

TEST_P(TerminalCapsTable, SequencesColoursAndKeysOfTheEntry) {
    const CapsCase& c = GetParam();
    const TerminalCaps caps = terminal_caps(c.term);
    EXPECT_EQ(caps.refusal, "");
    EXPECT_EQ(caps.from_entry, c.from_entry);
    EXPECT_EQ(colour_depth("", c.term, caps.colours), c.depth);
    EXPECT_EQ(caps.enter_alternate, c.enter_alternate);
    EXPECT_EQ(caps.hide_cursor, c.hide_cursor);
    EXPECT_EQ(caps.block_cursor, c.block_cursor);
    EXPECT_EQ(caps.erase_in_colour, c.erase_in_colour);
    EXPECT_TRUE(caps.ansi_cursor);
    EXPECT_EQ(expand(caps.scroll_region, 1, 20), "\x1b[2;21r");
    EXPECT_EQ(caps.erase_line, "\x1b[K");
    // The key reaches the parser from the entry's table.
    KeyParser parser;
    parser.set_sequences(caps.keys);
    parser.feed(c.key_bytes, 0);
    auto in = parser.next(0);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->key.scan, c.key_scan);
    EXPECT_EQ(in->key.ascii, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalCapsTable,
    ::testing::Values(
        CapsCase{"Xterm256", "xterm-256color", true, ColourDepth::palette256,
                 "\x1b[?1049h\x1b[22;0;0t", "\x1b[?25l", "\x1b[1 q", true, "\x1bOH", 71},
        CapsCase{"Screen256", "screen-256color", true, ColourDepth::palette256, "\x1b[?1049h",
                 "\x1b[?25l", "", false, "\x1b[4~", 79},
        CapsCase{"Tmux256", "tmux-256color", true, ColourDepth::palette256, "\x1b[?1049h",
                 "\x1b[?25l", "\x1b[1 q", false, "\x1b[1~", 71},
        // Eight colours and no alternate screen.
        CapsCase{"LinuxConsole", "linux", true, ColourDepth::ansi8, "", "\x1b[?25l\x1b[?1c", "",
                 true, "\x1b[[E", 63},
        // No colours, no cursor visibility; its F5 is what other terminals send for keypad 4.
        CapsCase{"Vt100", "vt100", true, ColourDepth::monochrome, "", "", "", false, "\x1bOt", 63},
        CapsCase{"UnknownNameGetsXterms", "zeph-no-such-terminal", false, ColourDepth::ansi16,
                 "\x1b[?1049h", "\x1b[?25l", "\x1b[1 q", true, "\x1b[H", 71}),
    [](const auto& info) { return std::string(info.param.name); });

// The wheel's alternate scroll mode goes to the terminals that speak xterm's mouse protocol.
TEST(TerminalCaps, AlternateScrollWhereTheEntryHasTheMouseKey) {
    for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color", "linux", ""})
        EXPECT_TRUE(terminal_caps(term).alternate_scroll) << term;
    EXPECT_FALSE(terminal_caps("vt100").alternate_scroll);
}

TEST(TerminalCaps, ATerminalWithoutCursorAddressingIsRefused) {
    EXPECT_EQ(terminal_caps("dumb").refusal,
              "terminal: TERM=dumb has no cursor addressing: it cannot show the full screen");
    // No TERM at all: xterm's sequences, not a refusal.
    EXPECT_EQ(terminal_caps("").refusal, "");
    EXPECT_FALSE(terminal_caps("").from_entry);
}

TEST(TerminalCaps, TheCursorIsSavedTheDecWayWhereTheAlternateScreenLeavesItAlone) {
    // DEC's save keeps the colours too; xterm-r6's alternate screen saves the cursor itself
    // (smcup \E7\E[?47h), so a save of ours would move where the shell's prompt comes back.
    const struct {
        const char* term;
        const char* save;
        const char* restore;
    } cases[] = {
        {"xterm-256color",
         "\x1b"
         "7",
         "\x1b"
         "8"},
        {"tmux-256color",
         "\x1b"
         "7",
         "\x1b"
         "8"},
        {"vt100",
         "\x1b"
         "7",
         "\x1b"
         "8"},
        {"xterm-r6", "", ""},
        {"zeph-no-such-terminal",
         "\x1b"
         "7",
         "\x1b"
         "8"},
    };
    for (const auto& c : cases) {
        const TerminalCaps caps = terminal_caps(c.term);
        EXPECT_EQ(caps.save_cursor, c.save) << c.term;
        EXPECT_EQ(caps.restore_cursor, c.restore) << c.term;
    }
}

TEST(TerminalCaps, PaddingDelaysAreLeftOut) {
    // vt100's entry: cup=\E[%i%p1%d;%p2%dH$<5>
    EXPECT_EQ(expand(terminal_caps("vt100").cursor_address, 4, 6), "\x1b[5;7H");
}

}  // namespace
}  // namespace zeph
