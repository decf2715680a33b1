/*
 * Draws short coded images with draw_screen_image and checks the cells they change. The fixture
 * first fills the screen with a mark, and draw() turns a row and column into a buffer offset.
 * Counting the marks left afterwards shows that no further cell was overwritten, beside the checks
 * of single cells.
 */
#include "viewer/screen_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/conio.h"
#include "tests/support/case_name.h"
#include "tests/support/headless_run.h"

namespace viewer {
namespace {

using zeph::ScreenModel;
using zeph::testing::HeadlessRun;
using Bytes = std::vector<unsigned char>;

// No image in these tests may draw the character MARK, or marks() would count a drawn cell as
// untouched.
constexpr unsigned char MARK = 0xFA, MARK_ATTR = 0x5A;

// Draws bytes at (row, column) on a screen of marks and gives the screen.
class Drawing : public ::testing::Test {
  protected:
    Drawing() : run_("") {
        auto& cells = run_.screen().bytes();
        // A cell is two bytes, the character and then its attribute, hence the step of two.
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = MARK;
            cells[i + 1] = MARK_ATTR;
        }
    }
    const ScreenModel& draw(const Bytes& image, int row, int column) {
        return draw_at(image, screen_offset(row, column));
    }
    // Takes a raw byte offset, so a test can also start outside the 4000-byte screen. The length
    // is passed in 16 bits, which limits an image to 65535 bytes.
    const ScreenModel& draw_at(const Bytes& image, std::uint16_t destination) {
        run_.run([&] {
            draw_screen_image(image.data(), destination, static_cast<std::uint16_t>(image.size()));
        });
        return run_.screen();
    }
    int marks() {
        int n = 0;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) n += run_.screen().char_at(c, r) == MARK;
        return n;
    }
    HeadlessRun run_;
};

TEST_F(Drawing, LengthZeroDrawsNothing) {
    const Bytes image{65, 66};
    run_.run([&] { draw_screen_image(image.data(), 0, 0); });
    EXPECT_EQ(marks(), 2000);
}

// Code 24 moves from row 3 to row 4 and back to column 19, where the image began. With no colour
// code before it, the letter gets attribute 0.
TEST_F(Drawing, NewRowGoesBelowTheImageRowStart) {
    const auto& s = draw({24, 65}, 3, 19);
    EXPECT_EQ(s.char_at(19, 4), 65);
    EXPECT_EQ(s.attr_at(19, 4), 0x00);
    EXPECT_EQ(marks(), 1999);
}

// The count byte is one less than the run: 255 gives 256 blanks, which is three rows of 80 and 16
// more.
TEST_F(Drawing, ABlankRunOf256CoversThreeRowsAndSixteenCells) {
    const auto& s = draw({25, 255}, 1, 1);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.char_at(c, r), ' ');
    for (int c = 1; c <= 16; ++c) EXPECT_EQ(s.char_at(c, 4), ' ');
    EXPECT_EQ(s.char_at(17, 4), MARK);
    EXPECT_EQ(marks(), 2000 - 256);
}

// Five cells from column 79 fill two in row 5 and three in row 6. Code 24 then counts from the
// image's row, not from where the run ended, so n lands in row 6.
TEST_F(Drawing, ARunGoesOnIntoTheNextRowButNewRowKeepsTheImageColumn) {
    const auto& s = draw({26, 4, 'r', 24, 'n'}, 5, 79);
    EXPECT_EQ(s.char_at(79, 5), 'r');
    EXPECT_EQ(s.char_at(80, 5), 'r');
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(s.char_at(c, 6), 'r');
    EXPECT_EQ(s.char_at(4, 6), MARK);
    EXPECT_EQ(s.char_at(79, 6), 'n');
}

struct CellCase {
    const char* what;
    Bytes image;
    std::vector<std::pair<unsigned char, unsigned char>> cells;  // from row 10, column 1
};

class Codes : public Drawing, public ::testing::WithParamInterface<CellCase> {};

TEST_P(Codes, DrawTheirCells) {
    const auto& s = draw(GetParam().image, 10, 1);
    const auto& cells = GetParam().cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int col = static_cast<int>(i) + 1;
        EXPECT_EQ(s.char_at(col, 10), cells[i].first) << "column " << col;
        EXPECT_EQ(s.attr_at(col, 10), cells[i].second) << "column " << col;
    }
    // Shows that the image drew no more cells than the case lists, which matters most for images
    // that end inside a run.
    EXPECT_EQ(marks(), 2000 - static_cast<int>(cells.size()));
}

// Codes 0-15 set the foreground, 16-23 the background and 27 flips blink. So 27, 14, 23, 18 goes
// 0x80, 0x8E, 0xFE, 0xAE. The byte after a run's count is taken as a character, even if it is a
// code elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Format, Codes,
    ::testing::Values(
        CellCase{"control character by run", {26, 0, 16}, {{16, 0x00}}},
        CellCase{"background code draws nothing", {16, 65}, {{65, 0x00}}},
        CellCase{"colours", {12, 17, 65, 2, 66}, {{65, 0x1C}, {66, 0x12}}},
        CellCase{"foreground keeps background and blink", {27, 20, 9, 'a'}, {{'a', 0xC9}}},
        CellCase{"background keeps foreground and blink", {27, 14, 23, 18, 'b'}, {{'b', 0xAE}}},
        CellCase{"blink twice", {27, 27, 65}, {{65, 0x00}}},
        CellCase{"blink once", {15, 27, 65}, {{65, 0x8F}}},
        CellCase{"codes 28-31 do nothing", {28, 29, 30, 31, 65}, {{65, 0x00}}},
        CellCase{
            "blank run in the attribute", {19, 25, 2}, {{' ', 0x30}, {' ', 0x30}, {' ', 0x30}}},
        CellCase{"char run of 255", {7, 26, 1, 255}, {{255, 0x07}, {255, 0x07}}},
        CellCase{"ends after a run's count byte", {65, 26, 3}, {{65, 0x00}}},
        CellCase{"ends after a blank run code", {65, 25}, {{65, 0x00}}},
        CellCase{"ends after a char run code", {65, 26}, {{65, 0x00}}}),
    [](const auto& info) { return zeph::testing::case_name(info.param.what); });

TEST_F(Drawing, NeverWritesBeyondTheScreenBuffer) {
    // Under the sanitizers a store outside the 4000 bytes would stop the test.
    const auto& s = draw({7, 25, 9, 24, 'x', 24, 26, 200, 'y'}, 25, 79);
    // Two of the ten blanks fit at the end of the last row; the rest of the image falls past the
    // buffer and is dropped.
    EXPECT_EQ(s.char_at(79, 25), ' ');
    EXPECT_EQ(s.char_at(80, 25), ' ');
    EXPECT_EQ(marks(), 1998);
    draw_at({'z', 25, 255}, 4000);
    // A row further on, 65534 + 160 would wrap in 16 bits to 158, inside the screen, so the last z
    // must not appear there.
    draw_at({'z', 24, 'z'}, 65534);
    EXPECT_EQ(marks(), 1998);
}

TEST_F(Drawing, LeavesWindowCursorAndAttributeAlone) {
    run_.run([] {
        window(5, 5, 30, 10);
        gotoxy(3, 2);
        textattr(0x4E);
    });
    draw({15, 'a', 24, 'b'}, 1, 1);
    const auto& s = run_.screen();
    EXPECT_EQ(s.window_rect().left, 5);
    EXPECT_EQ(s.window_rect().bottom, 10);
    EXPECT_EQ(s.wherex(), 3);
    EXPECT_EQ(s.wherey(), 2);
    EXPECT_EQ(s.attribute(), 0x4E);
}

}  // namespace
}  // namespace viewer
