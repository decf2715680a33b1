/*
 * Checks the picture of a text screen pixel by pixel, and the timing of its blinking. Every row of
 * a glyph holds its character code, so the lit pixels of a cell follow from the bits of that code.
 * Fixture tests set up the screen, call draw and read colours back from the image; the last two
 * tests need no image.
 */
#include "console/picture/text_picture.h"

#include <gtest/gtest.h>

#include "console/pc_colours.h"
#include "tests/console/picture/psf_fixture.h"
#include "tests/support/case_name.h"

namespace zeph {
namespace {

// A font whose glyph for code c has every row equal to c: a cell's bits are known.
Cp437Font code_font() {
    testing::PsfFixture f;
    f.table = false;
    const std::string b = f.psf2();
    std::string error;
    return Cp437Font({*PsfFont::parse({b.begin(), b.end()}, error)});
}

bool is(const RgbImage& image, int x, int y, int colour) {
    const std::uint8_t* p = image.at(x, y);
    const Rgb c = pc_rgb(colour);
    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
}

class TextPicture : public ::testing::Test {
  protected:
    void draw(BlinkPhase phase = {}) { draw_text_screen(screen, font, phase, image); }
    Cp437Font font = code_font();
    ScreenModel screen;
    RgbImage image;
};

TEST_F(TextPicture, CellsAreNineByEightGlyphsInTheirAttributesColours) {
    screen.set_cursor_shape(0);
    // offset takes column then row, both from 1: column 3, row 2 starts at pixel 18, 16.
    screen.putcell(ScreenModel::offset(3, 2), 'A', 0x1E);  // yellow on blue
    draw();
    // 80 columns of 9 pixels and 25 rows of 16.
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 400);
    const int x0 = 2 * 9, y0 = 16;
    // 'A' is 01000001: columns 1 and 7 lit on every row; the ninth blank.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool lit = x == 1 || x == 7;
            EXPECT_TRUE(is(image, x0 + x, y0 + y, lit ? 14 : 1)) << x << "," << y;
        }
    }
    EXPECT_TRUE(is(image, 0, 0, 0));  // the rest stays black
}

struct NinthCase {
    std::uint8_t code;
    bool ninth_lit;
};

class NinthColumn : public TextPicture, public ::testing::WithParamInterface<NinthCase> {};

TEST_P(NinthColumn, CopiesTheEighthOnlyForTheLineDrawingCharacters) {
    screen.set_cursor_shape(0);
    screen.putcell(0, GetParam().code, 0x07);
    draw();
    EXPECT_TRUE(is(image, 7, 0, 7));  // every code here has its eighth column lit
    EXPECT_TRUE(is(image, 8, 0, GetParam().ninth_lit ? 7 : 0));
}

// 0xC1 and 0xDF lie inside the range whose eighth column is copied, 0xB5 and 0xE1 outside it on
// either side, though 0xB5 is a line-drawing character too. A new code must be odd, since bit 0
// lights the eighth column.
INSTANTIATE_TEST_SUITE_P(
    Codes, NinthColumn,
    ::testing::Values(NinthCase{0xB5, false}, NinthCase{0xC1, true}, NinthCase{0xC5, true},
                      NinthCase{0xDF, true}, NinthCase{0xE1, false}, NinthCase{'A', false}),
    testing::named_by([](const NinthCase& c) { return "code " + std::to_string(c.code); }));

TEST_F(TextPicture, BlinkingCharactersVanishInTheOffPhaseOverADarkBackground) {
    screen.set_cursor_shape(0);
    // 0x9E is 1001 1110: bit 7 blinks, 001 is the background, 1110 is colour 14. Glyph 0xFF lights
    // all eight columns, so pixel 0,0 shows the foreground until the character vanishes.
    screen.putcell(0, 0xFF, 0x9E);  // blink, background 1 (not bright 9), yellow
    draw({true, true});
    EXPECT_TRUE(is(image, 0, 0, 14));
    draw({false, true});
    EXPECT_TRUE(is(image, 0, 0, 1));
    EXPECT_TRUE(screen_blinks(screen));
}

struct CursorCase {
    const char* name;
    int shape;
    bool phase_on;
    int top, bottom;  // lines drawn in the cell's foreground; top > bottom: none
};

class Cursor : public TextPicture, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(Cursor, DrawsItsLinesAcrossTheWholeCell) {
    const auto& c = GetParam();
    screen.set_cursor_shape(c.shape);
    screen.putcell(ScreenModel::offset(5, 3), 0, 0x07);  // a blank glyph under the cursor
    screen.gotoxy(5, 3);
    draw({true, c.phase_on});
    // For the cases without a cursor, top 1 and bottom 0 let no y pass, so no pixel may have
    // colour 7. The ninth column is included: the cursor spans it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(is(image, 4 * 9 + x, 2 * 16 + y, 7), y >= c.top && y <= c.bottom) << y;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Cursor,
                         ::testing::Values(CursorCase{"underline", 2, true, 13, 14},
                                           CursorCase{"block", 1, true, 0, 15},
                                           CursorCase{"hidden", 0, true, 1, 0},
                                           CursorCase{"off_phase", 2, false, 1, 0}),
                         testing::named_by([](const auto& c) { return std::string(c.name); }));

TEST(BlinkPhase, FollowsTheVgasRatesAndNamesTheNextChange) {
    struct Case {
        std::uint64_t t;
        bool chars, cursor;
        std::uint64_t next;
    };
    // Characters are on for the first c of each 2c, the cursor for the first h of each c. At t = h
    // exactly the cursor is already off, and the next change is the later one, c.
    constexpr std::uint64_t c = kCursorBlinkUs, h = c / 2;  // 266666 and 133333 µs
    ASSERT_EQ(kCharacterBlinkUs / 2, c);
    const Case cases[] = {
        {1000, true, true, h},
        {h, true, false, c},
        {c, false, true, c + h},
        {c + h + 1, false, false, 2 * c},
        {2 * c + 1, true, true, 2 * c + h},
    };
    // From here c is the case, hiding the period c used in the table.
    for (const auto& c : cases) {
        const BlinkPhase p = blink_phase_at(c.t);
        EXPECT_EQ(p.characters_on, c.chars) << c.t;
        EXPECT_EQ(p.cursor_on, c.cursor) << c.t;
        EXPECT_EQ(next_blink_change(c.t), c.next) << c.t;
    }
}

TEST(ScreenBlinks, OnlyWithAVisibleCursorOrABlinkingCell) {
    ScreenModel s;
    // A new screen shows its cursor, which alone makes it blink.
    EXPECT_TRUE(s.cursor_shape() != 0 && screen_blinks(s));
    s.set_cursor_shape(0);
    EXPECT_FALSE(screen_blinks(s));
}

}  // namespace
}  // namespace zeph
