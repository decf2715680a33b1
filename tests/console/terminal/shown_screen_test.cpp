#include "console/terminal/private/shown_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph {
namespace {

// A screen already on the terminal, so that a test sees only the bytes of its own change.
struct Drawn {
    ScreenModel model;
    ShownScreen shown;
    EscapeWriter writer;

    explicit Drawn(ColourDepth depth = ColourDepth::ansi16, TerminalCaps caps = {})
        : writer(depth, std::move(caps)) {
        update();
    }
    std::string update() {
        shown.update(model, model.take_scrolls(), writer);
        return writer.take();
    }
    // The model drawn afresh, as after a redraw: no scroll that shows it for fewer bytes is
    // looked for, so the writer's scroll region stays as it was.
    void redraw() {
        shown.invalidate();
        update();
    }
};

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    // Searching on from p + 1 also counts overlapping matches.
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST(ShownScreen, FirstUpdateDrawsEveryCell) {
    ScreenModel model;
    for (int i = 0; i < model.byte_count(); i += 2) model.putcell(i, '.', 0x07);
    ShownScreen shown;
    EscapeWriter w(ColourDepth::ansi16);
    shown.update(model, {}, w);
    EXPECT_EQ(count(w.bytes(), "."), 80u * 25u);
    EXPECT_EQ(w.bytes().rfind("\x1b[?25l\x1b[1H\x1b[0;37;40m", 0), 0u);
}

TEST(ShownScreen, NothingChangedSendsNothing) {
    Drawn d;
    EXPECT_EQ(d.update(), "");
}

TEST(ShownScreen, OneChangedCellIsAMoveAndAGlyph) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(10, 5), 'X', 0x07);
    // No colour sequence, as 07 is already current. The last two sequences put the cursor back on
    // row 1 and show it again.
    EXPECT_EQ(d.update(), "\x1b[?25l\x1b[5;10HX\x1b[1H\x1b[?25h");
}

TEST(ShownScreen, ColourChangeSendsOnlyWhatDiffers) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(1, 2), 'A', 0x1E);  // yellow on blue
    d.model.putcell(ScreenModel::offset(2, 2), 'B', 0x9E);  // the same, blinking
    d.model.putcell(ScreenModel::offset(3, 2), 'C', 0x07);
    // Bright yellow on blue is 93;44. B differs from A only in bit 7, so just the 5 is sent; C
    // needs blinking off and both colours. Neighbouring cells need no move.
    EXPECT_EQ(d.update(), "\x1b[?25l\x1b[2H\x1b[93;44mA\x1b[5mB\x1b[25;37;40mC\x1b[1H\x1b[?25h");
}

TEST(ShownScreen, NearbyChangesShareOneMove) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(10, 3), 'a', 0x07);
    d.model.putcell(ScreenModel::offset(13, 3), 'b', 0x07);
    std::string out = d.update();
    // The two unchanged blanks between the letters are sent again, being shorter than another
    // cursor move.
    EXPECT_EQ(out, "\x1b[?25l\x1b[3;10Ha  b\x1b[1H\x1b[?25h");
}

TEST(ShownScreen, CursorShapeAndPosition) {
    Drawn d;
    d.model.gotoxy(5, 7);
    d.model.set_cursor_shape(1);
    // No cell changes, so the cursor is not hidden for the update.
    EXPECT_EQ(d.update(), "\x1b[7;5H\x1b[1 q");
    d.model.set_cursor_shape(0);
    EXPECT_EQ(d.update(), "\x1b[?25l");
}

TEST(ShownScreen, WholeWidthScrollIsTheTerminalsOwnPlusOneLine) {
    Drawn d;
    for (int r = 3; r <= 22; ++r) {
        d.model.gotoxy(1, r);
        for (char c : "line " + std::to_string(r)) d.model.put(static_cast<std::uint8_t>(c));
    }
    d.redraw();
    d.model.window(1, 3, 80, 22);
    d.model.delline();  // at the window's top: the rows below move up
    d.model.gotoxy(1, 20);
    for (char c : std::string("new line")) d.model.put(static_cast<std::uint8_t>(c));
    d.model.window(1, 1, 80, 25);
    std::string out = d.update();
    EXPECT_NE(out.find("\x1b[3;22r\x1b[22H\n"), std::string::npos) << out;
    EXPECT_NE(out.find("new line"), std::string::npos);
    // The freed row and the cursor: about one line, not twenty.
    EXPECT_LT(out.size(), 130u) << out;

    // The region stays set: the next scroll of the same rows needs no new region; one back
    // is a reverse index on the region's first row.
    d.model.window(1, 3, 80, 22);
    d.model.delline();
    d.model.window(1, 1, 80, 25);
    out = d.update();
    EXPECT_NE(out.find("\x1b[22H\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("r\x1b"), std::string::npos) << out;
    d.model.window(1, 3, 80, 22);
    d.model.insline();
    d.model.window(1, 1, 80, 25);
    EXPECT_NE(d.update().find("\x1b[3H\x1bM"), std::string::npos);
}

// Line n of a document: its number and words that differ from line to line.
std::string doc_line(int n) {
    static const char* const kWords[] = {"of the text, in words", "that say little",
                                         "and end a paragraph."};
    return std::to_string(n) + ' ' + kWords[n % 3];
}

// A document's page on rows 2-21, its lines from `top`, in attr.
void draw_page(ScreenModel& model, int top, std::uint8_t attr = 0x07) {
    for (int r = 2; r <= 21; ++r) {
        for (int c = 1; c <= 80; ++c) model.putcell(ScreenModel::offset(c, r), ' ', attr);
        const std::string text = doc_line(top + r - 2);
        for (std::size_t i = 0; i < text.size(); ++i)
            model.putcell(ScreenModel::offset(1 + static_cast<int>(i), r),
                          static_cast<std::uint8_t>(text[i]), attr);
    }
}

TEST(ShownScreen, APageDrawnAnewIsFedInAtTheRegionsBottom) {
    Drawn d;
    draw_page(d.model, 1);
    d.redraw();
    draw_page(d.model, 21);
    const std::string out = d.update();
    // Each line a line feed and a carriage return on row 21, no cursor address.
    EXPECT_EQ(out.rfind("\x1b[?25l\x1b[2;21r\x1b[21H\n" + doc_line(21) + "\n\r" + doc_line(22), 0),
              0u)
        << out;
    EXPECT_EQ(count(out, "\n"), 20u) << out;
    EXPECT_EQ(count(out, "H"), 2u) << out;  // to row 21, and the cursor home at the end
    EXPECT_NE(out.find("\n\r" + doc_line(40)), std::string::npos) << out;
}

TEST(ShownScreen, APageThatKeepsSomeLinesSendsOnlyTheNewOnes) {
    for (int lines : {5, -5}) {
        Drawn d;
        draw_page(d.model, 30);
        d.redraw();
        draw_page(d.model, 30 + lines);
        const std::string out = d.update();
        SCOPED_TRACE(out);
        const bool on = lines > 0;
        // On: lines 50-54 come in at the bottom; back: lines 25-29 at the top, the last first.
        EXPECT_EQ(count(out, on ? "\n" : "\x1bM"), 5u);
        for (int n = 25; n < 55; ++n) {
            const bool is_new = on ? n >= 50 : n < 30;
            EXPECT_EQ(out.find(doc_line(n)) != std::string::npos, is_new) << n;
        }
        if (!on) {
            EXPECT_LT(out.find(doc_line(29)), out.find(doc_line(25)));
        }
    }
}

TEST(ShownScreen, RowsThatChangeInPlaceAreNotScrolled) {
    Drawn d;
    draw_page(d.model, 1);
    d.redraw();
    for (int r = 2; r <= 21; ++r) d.model.putcell(ScreenModel::offset(40, r), '*', 0x07);
    const std::string out = d.update();
    EXPECT_EQ(out.find("r\x1b["), std::string::npos) << out;  // no region
    EXPECT_EQ(count(out, "*"), 20u);
    EXPECT_LT(out.size(), 20u * 10u) << out;
}

TEST(ShownScreen, LinesFedInComeInTheirOwnColours) {
    Drawn d(ColourDepth::palette256);
    draw_page(d.model, 1, 0x1F);  // white on blue
    d.redraw();
    d.model.textattr(0x05);  // the terminal left in other colours
    d.model.gotoxy(1, 24);
    d.model.put('5');
    d.update();
    draw_page(d.model, 21, 0x1F);
    const std::string out = d.update();
    // The colours are set before the first line feed, so that the rows it frees are blue: the
    // blanks after each line are not sent.
    EXPECT_LT(out.find("48;5;19"), out.find('\n')) << out;
    EXPECT_EQ(out.find("     "), std::string::npos) << out;
    EXPECT_EQ(d.update(), "");
}

TEST(ShownScreen, ChangesInTheCurrentColoursGoFirst) {
    Drawn d;
    d.model.textattr(0x05);
    d.model.gotoxy(1, 24);
    d.model.put('5');
    d.update();  // the terminal is left in 05
    d.model.textattr(0x07);
    d.model.gotoxy(1, 2);
    d.model.put('t');
    d.model.textattr(0x05);
    d.model.gotoxy(1, 24);
    d.model.put('6');
    std::string out = d.update();
    EXPECT_LT(out.find('6'), out.find('t')) << out;
    // The first sequence after the 6 is the move to row 2. The 6 itself went out in the colours
    // left by the last update, and the change to 07 waited until it was done.
    EXPECT_EQ(out.find("\x1b[", out.find('6')), out.find("\x1b[2H")) << out;
}

TEST(ShownScreen, SeveralScrollsOfOneBlockGoTogether) {
    Drawn d;
    d.model.window(1, 1, 80, 25);
    d.model.gotoxy(1, 5);
    d.model.insline();
    d.model.insline();
    d.model.insline();
    // Three insertions at row 5 become one sequence with a count of 3, in a region from that row
    // to the bottom.
    EXPECT_NE(d.update().find("\x1b[5;25r\x1b[5H\x1b[3L"), std::string::npos);
}

TEST(ShownScreen, NarrowWindowScrollRedrawsItsCells) {
    Drawn d;
    d.model.putcell(ScreenModel::offset(12, 6), 'q', 0x07);
    // Beside the window the rows stay: no scroll of whole rows shows the new screen.
    d.model.putcell(ScreenModel::offset(2, 5), 'k', 0x07);
    d.model.putcell(ScreenModel::offset(2, 6), 'j', 0x07);
    d.update();
    d.model.window(10, 5, 20, 10);
    d.model.delline();
    std::string out = d.update();
    EXPECT_EQ(out.find("r\x1b["), std::string::npos);  // no scroll region
    EXPECT_NE(out.find("\x1b[5;12Hq"), std::string::npos) << out;
}

TEST(ShownScreen, InvalidateRedrawsAll) {
    Drawn d;
    for (int i = 0; i < d.model.byte_count(); i += 2) d.model.putcell(i, '.', 0x07);
    d.update();
    d.shown.invalidate();
    EXPECT_GT(d.update().size(), 2000u);
}

// A row drawn anew whose text ends in blanks: erased with one sequence where the terminal
// erases in the current colours (bce), and in monochrome where the blanks show no reverse.
struct EraseCase {
    const char* name;
    ColourDepth depth;
    bool erase_in_colour;
    std::uint8_t attr;
    bool erased;
};

class TrailingBlanks : public ::testing::TestWithParam<EraseCase> {};

TEST_P(TrailingBlanks, AreErasedWhereTheColoursAllow) {
    const EraseCase& c = GetParam();
    TerminalCaps caps;
    caps.erase_in_colour = c.erase_in_colour;
    Drawn d(c.depth, caps);
    for (int col = 1; col <= 80; ++col) d.model.putcell(ScreenModel::offset(col, 7), 'x', c.attr);
    d.update();
    // Leaves three letters and 77 blanks that must replace an x. They go out either as one erase
    // or as spaces, which the search for five spaces in a row tells apart.
    for (int col = 4; col <= 80; ++col) d.model.putcell(ScreenModel::offset(col, 7), ' ', c.attr);
    std::string out = d.update();
    EXPECT_EQ(out.find("\x1b[K") != std::string::npos, c.erased) << out;
    EXPECT_EQ(out.find("     ") == std::string::npos, c.erased) << out;
    EXPECT_EQ(d.update(), "");  // what the terminal shows is known either way
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TrailingBlanks,
    ::testing::Values(EraseCase{"ErasingInColour", ColourDepth::palette256, true, 0x1E, true},
                      EraseCase{"ErasingInDefaultColours", ColourDepth::palette256, false, 0x1E,
                                false},
                      EraseCase{"MonochromePlain", ColourDepth::monochrome, false, 0x07, true},
                      EraseCase{"MonochromeReverse", ColourDepth::monochrome, true, 0x70, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShownScreen, TheRowAScrollFreesIsKnownBlankInTheCurrentColours) {
    Drawn d;
    for (int r = 2; r <= 21; ++r)
        for (int col = 1; col <= 40; ++col) d.model.putcell(ScreenModel::offset(col, r), 'o', 0x07);
    d.redraw();
    d.model.window(1, 2, 80, 21);
    d.model.gotoxy(1, 1);
    d.model.delline();
    d.model.window(1, 1, 80, 25);
    d.model.putcell(ScreenModel::offset(1, 21), 'a', 0x07);
    d.model.putcell(ScreenModel::offset(30, 21), 'b', 0x07);
    std::string out = d.update();
    // The scroll, the two letters and a move between them: no blanks, no erase.
    EXPECT_EQ(out, "\x1b[?25l\x1b[2;21r\x1b[21H\na\x1b[28Cb\x1b[1H\x1b[?25h") << out;
}

TEST(ShownScreen, MonochromeUnderlinesTheWordsNotTheBlanksAfterThem) {
    Drawn d(ColourDepth::monochrome);
    const std::string text = "ab cd     ";  // magenta on grey: reverse and underlined
    for (std::size_t i = 0; i < text.size(); ++i)
        d.model.putcell(ScreenModel::offset(11 + static_cast<int>(i), 4),
                        static_cast<std::uint8_t>(text[i]), 0x75);
    d.model.putcell(ScreenModel::offset(21, 4), 'x', 0x70);
    std::string out = d.update();
    // The blank between the words keeps the underline, the five after them lose it. These look
    // like the x that follows, so one colour sequence serves all six cells.
    EXPECT_NE(out.find("\x1b[0;4;7mab cd\x1b[0;7m     x"), std::string::npos) << out;
}

TEST(ShownScreen, BlanksThatLookTheSameAreNotSentAgain) {
    Drawn d;
    // A new foreground on blanks changes nothing to see; a new background does.
    for (int col = 1; col <= 80; ++col) d.model.putcell(ScreenModel::offset(col, 3), ' ', 0x0E);
    EXPECT_EQ(d.update(), "");
    // Colour 1 as the background makes the blank visible.
    d.model.putcell(ScreenModel::offset(5, 3), ' ', 0x10);
    EXPECT_NE(d.update(), "");
}

TEST(ShownScreen, ALongRunOfOneGlyphIsRepeatedByTheTerminalThatCan) {
    for (bool repeats : {true, false}) {
        TerminalCaps caps;
        caps.repeats = repeats;
        Drawn d(ColourDepth::ansi16, caps);
        for (int col = 11; col <= 60; ++col)
            d.model.putcell(ScreenModel::offset(col, 23), '=', 0x70);
        std::string out = d.update();
        EXPECT_EQ(count(out, "="), repeats ? 1u : 50u) << out;
        EXPECT_EQ(out.find("\x1b[49b") != std::string::npos, repeats) << out;
    }
}

TEST(ShownScreen, TheBottomRightCellIsLeftAloneWhereWritingItWouldScroll) {
    TerminalCaps caps;
    // With no way to turn autowrap off and no pending wrap, a glyph in the last cell would move
    // the cursor on at once and scroll the whole screen up. The cell beside it is still drawn.
    caps.autowrap_off.clear();
    caps.wraps_late = false;
    Drawn d(ColourDepth::ansi16, caps);
    d.model.putcell(ScreenModel::offset(80, 25), 'z', 0x07);
    d.model.putcell(ScreenModel::offset(79, 25), 'y', 0x07);
    std::string out = d.update();
    EXPECT_NE(out.find('y'), std::string::npos);
    EXPECT_EQ(out.find('z'), std::string::npos) << out;
}

}  // namespace
}  // namespace zeph
