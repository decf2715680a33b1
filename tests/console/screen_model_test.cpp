/*
 * Drives a ScreenModel through text, window, colour and line calls and reads the cells back.
 * Positions given to gotoxy, wherex and wherey count from 1 inside the current window, while
 * char_at, attr_at, row_text and the cursor_ methods use whole-screen positions. The window,
 * cursor and attribute are state that later calls build on, so the order of the calls in each test
 * matters.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_run.h"

namespace zeph {
namespace {

using zeph::testing::row_text;

void put_text(ScreenModel& s, const std::string& text) {
    for (char c : text) s.put(static_cast<std::uint8_t>(c));
}

TEST(ScreenModel, IgnoresBadWindowsAndPositions) {
    ScreenModel s;
    s.window(10, 5, 20, 8);
    s.gotoxy(3, 2);
    s.window(5, 5, 4, 8);    // left > right
    s.window(1, 1, 81, 25);  // off the screen
    s.window(0, 1, 80, 25);
    EXPECT_EQ(s.window_rect().left, 10);
    EXPECT_EQ(s.wherex(), 3);
    s.gotoxy(12, 1);  // beyond the window's 11 columns
    // The window has rows 5 to 8, four in all, so row 5 is refused and the cursor stays at 3, 2.
    s.gotoxy(1, 5);
    EXPECT_EQ(s.wherex(), 3);
    EXPECT_EQ(s.wherey(), 2);
    // Window column 3 is screen column 10 + 3 - 1 = 12, and window row 2 is screen row 5 + 2 - 1 =
    // 6.
    EXPECT_EQ(s.cursor_column(), 12);
    EXPECT_EQ(s.cursor_row(), 6);
}

TEST(ScreenModel, WrapsAndScrollsInsideTheWindow) {
    ScreenModel s;
    s.window(1, 1, 5, 2);
    put_text(s, "abcdefgh");
    EXPECT_EQ(row_text(s, 1, 1, 5), "abcde");
    EXPECT_EQ(row_text(s, 2, 1, 5), "fgh  ");
    // The wrap comes as soon as the last column is filled, not with the next character, so the row
    // scrolls up although nothing follows the j.
    put_text(s, "ij");  // fills row 2 and wraps: the window scrolls up
    EXPECT_EQ(row_text(s, 1, 1, 5), "fghij");
    EXPECT_EQ(row_text(s, 2, 1, 5), "     ");
    EXPECT_EQ(row_text(s, 1, 6, 8), "   ");  // outside the window untouched
    EXPECT_EQ(s.wherex(), 1);
    EXPECT_EQ(s.wherey(), 2);
}

TEST(ScreenModel, ControlCodes) {
    ScreenModel s;
    // The two backspaces go from column 4 to column 2 without erasing, so X replaces b and c
    // stays. After the return Y replaces a, which leaves the cursor in column 2 for the line feed
    // and the Z.
    put_text(s, "abc\b\bX\rY\nZ");
    EXPECT_EQ(row_text(s, 1, 1, 3), "YXc");
    EXPECT_EQ(s.char_at(2, 2), 'Z');  // 10 goes down without returning
    s.gotoxy(1, 1);
    put_text(s, "\b");  // not past the left edge
    EXPECT_EQ(s.wherex(), 1);
    // Code 7 is the bell: put reports it by returning true, and the cursor does not move.
    EXPECT_TRUE(s.put(7));
    EXPECT_EQ(s.wherex(), 1);
    s.gotoxy(1, 25);
    put_text(s, "last\r\n");  // a new line on the last row scrolls
    EXPECT_EQ(row_text(s, 24, 1, 4), "last");
    EXPECT_EQ(row_text(s, 25, 1, 4), "    ");
}

TEST(ScreenModel, Attributes) {
    ScreenModel s;
    s.textattr(0x1E);
    // Only the low four bits change: 0x1E keeps its background 1 and takes foreground 4.
    s.textcolor(4);
    EXPECT_EQ(s.attribute(), 0x14);
    s.textcolor(20);  // above 15: mod 16 plus blink
    EXPECT_EQ(s.attribute(), 0x94);
    // The background has three bits, and the low three of 9 are 1, the value already there.
    s.textbackground(9);
    EXPECT_EQ(s.attribute(), 0x94);
    // Background 6 gives 0x60, and the blink bit 0x80 and foreground 4 are kept: 0xE4.
    s.textbackground(6);
    EXPECT_EQ(s.attribute(), 0xE4);
}

TEST(ScreenModel, InsertAndDeleteLinesInTheWindow) {
    ScreenModel s;
    s.window(1, 2, 80, 4);
    put_text(s, "one\r\ntwo\r\nthree");
    s.textattr(0x1F);
    s.gotoxy(1, 1);
    // The window is full, so the new line pushes "three" off the bottom for good; the delline
    // below brings back a blank row and not that text. The new row takes the current attribute,
    // 0x1F.
    s.insline();
    EXPECT_EQ(row_text(s, 2, 1, 3), "   ");
    EXPECT_EQ(s.attr_at(1, 2), 0x1F);
    EXPECT_EQ(row_text(s, 3, 1, 3), "one");
    EXPECT_EQ(row_text(s, 4, 1, 3), "two");
    s.delline();
    EXPECT_EQ(row_text(s, 2, 1, 3), "one");
    EXPECT_EQ(row_text(s, 4, 1, 3), "   ");
    // Each of the two line edits leaves one scroll, in order, with its area in screen rows.
    auto scrolls = s.take_scrolls();
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_TRUE(scrolls[0].down);
    EXPECT_EQ(scrolls[0].area.top, 2);
    EXPECT_EQ(scrolls[0].area.bottom, 4);
    EXPECT_FALSE(scrolls[1].down);
}

TEST(ScreenModel, ClearingAndCells) {
    ScreenModel s;
    put_text(s, "hello");
    s.gotoxy(3, 1);
    s.clreol();
    EXPECT_EQ(row_text(s, 1, 1, 5), "he   ");
    EXPECT_EQ(s.wherex(), 3);
    // Offsets count bytes, two to a cell with the character first: column 80 of row 25 is (24 * 80
    // + 79) * 2 = 3998. A write at 3999 would put its character over this cell's attribute.
    s.putcell(ScreenModel::offset(80, 25), 'Q', 0x4F);
    EXPECT_EQ(s.char_at(80, 25), 'Q');
    EXPECT_EQ(s.attr_at(80, 25), 0x4F);
    s.putcell(3999, 'X', 0x11);  // half a cell past the end: nothing written
    s.putcell(4000, 'X', 0x11);
    EXPECT_EQ(s.attr_at(80, 25), 0x4F);
    s.window(2, 2, 3, 3);
    // The clear stays inside the 2 by 2 window, so the far corner keeps its Q.
    s.clrscr();
    EXPECT_EQ(s.char_at(80, 25), 'Q');
}

}  // namespace
}  // namespace zeph
