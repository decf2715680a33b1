/*
 * Checks how a set of 256 glyphs is put together from one or more PSF fonts. Fixture fonts carry
 * their glyph number in every row, so the first byte of a result tells which glyph, and thus which
 * font, it came from. Further tests load the default fonts and a font chosen by path, whose
 * refusal must give an exact message.
 */
#include "console/picture/cp437_font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/cp437.h"
#include "tests/console/picture/psf_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

using testing::PsfFixture;

PsfFont parsed(const std::string& bytes) {
    std::string error;
    auto font = PsfFont::parse({bytes.begin(), bytes.end()}, error);
    EXPECT_TRUE(font) << error;
    return *font;
}

TEST(Cp437Font, TheDefaultFontsGiveEveryCodeAGlyph) {
    std::string error;
    auto font = load_cp437_font(std::nullopt, error);
    ASSERT_TRUE(font) << error;
    // Codes 0 and 255 are left out of the loop; 0 is checked below as a blank.
    for (int code = 1; code <= 254; ++code)
        EXPECT_TRUE(font->found(static_cast<std::uint8_t>(code))) << "code " << code;
    // Spot checks against the PC's own pictures: the full block, the blank, the letter A.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(font->glyph(0xDB)[y], 0xFF);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(font->glyph(0)[y], 0);
    int lit = 0;
    // Counts rows with at least one lit pixel, not the pixels: the letter needs six or more of the
    // 16.
    for (int y = 0; y < 16; ++y) lit += font->glyph('A')[y] != 0;
    EXPECT_GT(lit, 5);
    // The triangles that no console font has are drawn from their look-alikes.
    EXPECT_NE(font->glyph(0x10), Cp437Font::Glyph{});
    EXPECT_NE(font->glyph(0x11), Cp437Font::Glyph{});
}

TEST(Cp437Font, ASecondFontFillsThePrimarysGapsAndLookAlikesComeLast) {
    PsfFixture primary;
    primary.mapping = {{10, U'A'}};
    PsfFixture second;
    second.mapping = {{20, U'A'}, {21, U'B'}, {22, U'\u25B6'}};
    // One font goes in as PSF2 and the other as PSF1, so the search order is checked across
    // formats. 'A' is in both: 10 shows the first font's glyph, 20 would show the second's.
    Cp437Font font({parsed(primary.psf2()), parsed(second.psf1())});
    EXPECT_EQ(font.glyph('A')[0], 10);   // the primary wins
    EXPECT_EQ(font.glyph('B')[0], 21);   // the second fills in
    EXPECT_EQ(font.glyph(0x10)[0], 22);  // ► from ▶
    // A code in neither font is reported as not found, yet still has a glyph to draw, all zero
    // rows.
    EXPECT_FALSE(font.found('C'));
    EXPECT_EQ(font.glyph('C'), Cp437Font::Glyph{});
}

TEST(Cp437Font, APrimaryWithoutATableIsAPcFontInCodeOrder) {
    PsfFixture primary;
    // With no table, glyph 65 simply serves code 65; row 3 can stand for any row, as all are
    // alike.
    primary.table = false;
    Cp437Font font({parsed(primary.psf2())});
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(font.glyph(static_cast<std::uint8_t>(code))[3], code);
}

struct Refusal {
    const char* name;
    std::string bytes;
    std::string message_tail;
};

class Cp437FontRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Cp437FontRefused, AChosenFontThatCannotServeIsRefused) {
    testing::TempDir tmp;
    tmp.write("f.psf", GetParam().bytes);
    const std::string path = tmp / "f.psf";
    std::string error;
    EXPECT_FALSE(load_cp437_font(path, error));
    EXPECT_EQ(error, "ZEPH_FONT: '" + path + "' " + GetParam().message_tail);
}

PsfFixture sized(int height) {
    PsfFixture f;
    f.height = height;
    return f;
}

INSTANTIATE_TEST_SUITE_P(Fonts, Cp437FontRefused,
                         ::testing::Values(Refusal{"not_a_font", "hello", "is not a PSF font"},
                                           Refusal{"eight_by_fourteen", sized(14).psf2(),
                                                   "has 8x14 glyphs, not 8x16"}),
                         testing::named_by([](const auto& c) { return std::string(c.name); }));

TEST(Cp437Font, AChosenFontIsThePrimary) {
    testing::TempDir tmp;
    PsfFixture f;
    f.mapping = {{7, U'A'}};
    tmp.write("mine.psf", f.psf2());
    std::string error;
    auto font = load_cp437_font((tmp / "mine.psf").string(), error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->glyph('A')[0], 7);
    EXPECT_TRUE(font->found('B'));  // from the default fonts behind it
}

}  // namespace
}  // namespace zeph
