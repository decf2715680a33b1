/*
 * Checks the PSF reader by writing small fonts, plain or gzipped, and asking for the glyph of a
 * character. Both formats must give the same answers for one sample mapping, and damaged files
 * must be refused with an exact message. The damage is done by cutting or patching good files at
 * chosen bytes, so those cases depend on the layout that PsfFixture writes.
 */
#include "console/picture/psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>

#include "tests/console/picture/psf_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

using testing::PsfFixture;

PsfFixture sample_font() {
    PsfFixture f;
    // Glyph 200 gets two characters and 'B' gets none, so one sample shows both a shared glyph and
    // a missing one.
    f.mapping = {{65, U'A'}, {5, U'\u2663'}, {200, U'\u2554'}, {200, U'\u2557'}, {1, U'\u263A'}};
    // A combining sequence names no single character: 'E' must not land on glyph 2.
    f.sequences = {{2, {U'E', U'\u0301'}}};
    return f;
}

void write_gzip(const std::string& path, const std::string& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
}

// The name is the same for either form, so the loader can't tell a compressed file by its
// extension.
std::string font_file(const testing::TempDir& tmp, const std::string& bytes, bool gzip) {
    const std::string path = tmp / "font.psf";
    if (gzip)
        write_gzip(path, bytes);
    else
        tmp.write("font.psf", bytes);
    return path;
}

struct FontCase {
    const char* name;
    std::string bytes;
    bool gzip;
};

class PsfFontRead : public ::testing::TestWithParam<FontCase> {};

TEST_P(PsfFontRead, FindsEachCharactersGlyphThroughTheTable) {
    testing::TempDir tmp;
    const std::string path = font_file(tmp, GetParam().bytes, GetParam().gzip);
    std::string error;
    auto font = load_psf_font(path, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->width(), 8);
    EXPECT_EQ(font->height(), 16);
    EXPECT_EQ(font->glyph_for(U'A'), 65);
    EXPECT_EQ(font->glyph_for(U'\u2663'), 5);
    EXPECT_EQ(font->glyph_for(U'\u2554'), 200);
    EXPECT_EQ(font->glyph_for(U'\u2557'), 200);  // two characters, one glyph
    EXPECT_EQ(font->glyph_for(U'E'), std::nullopt);
    EXPECT_EQ(font->glyph_for(U'B'), std::nullopt);
    // The last row of glyph 200, whose rows start 200 x 16 = 3200 bytes into the glyphs: a wrong
    // glyph size or start would show another number.
    EXPECT_EQ(font->row(200, 15), 200);
}

INSTANTIATE_TEST_SUITE_P(Formats, PsfFontRead,
                         ::testing::Values(FontCase{"psf1", sample_font().psf1(), false},
                                           FontCase{"psf2", sample_font().psf2(), false},
                                           FontCase{"psf1_gzip", sample_font().psf1(), true},
                                           FontCase{"psf2_gzip", sample_font().psf2(), true}),
                         testing::named_by([](const auto& c) { return std::string(c.name); }));

TEST(PsfFont, WithoutATableGlyphsStandAtTheirCodes) {
    PsfFixture f;
    f.table = false;
    for (const std::string& bytes : {f.psf1(), f.psf2()}) {
        std::string error;
        auto font = PsfFont::parse({bytes.begin(), bytes.end()}, error);
        ASSERT_TRUE(font) << error;
        EXPECT_FALSE(font->has_unicode_table());
        EXPECT_EQ(font->glyph_for(U'A'), 65);
        EXPECT_EQ(font->glyph_for(U'\u2663'), std::nullopt);  // past the 256 glyphs
    }
}

// 512 glyphs of 16 rows fill 8192 bytes before the table. A reader that assumed 256 would look for
// it after 4096, among glyph rows.
TEST(PsfFont, A512GlyphPsf1ReadsTheTableAfterAllGlyphs) {
    PsfFixture f;
    f.glyphs = 512;
    f.mapping = {{300, U'\u0416'}};
    const std::string bytes = f.psf1();
    std::string error;
    auto font = PsfFont::parse({bytes.begin(), bytes.end()}, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->glyph_count(), 512);
    EXPECT_EQ(font->glyph_for(U'\u0416'), 300);
    EXPECT_EQ(font->row(300, 0), 300 & 0xFF);
}

struct BadCase {
    const char* name;
    std::string bytes;
    bool gzip;
    const char* reason;
};

class PsfFontRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(PsfFontRefused, WithOneLineNamingTheFile) {
    testing::TempDir tmp;
    const std::string path = font_file(tmp, GetParam().bytes, GetParam().gzip);
    std::string error;
    EXPECT_FALSE(load_psf_font(path, error));
    EXPECT_EQ(error, "'" + path + "' " + GetParam().reason);
}

// n must not exceed the size of s: the subtraction is unsigned and would wrap, and substr would
// then return s uncut.
std::string cut(std::string s, std::size_t n) {
    return s.substr(0, s.size() - n);
}

// A compressed file cut in its middle: the end of the stream is missing.
std::string gzip_cut() {
    testing::TempDir tmp;
    write_gzip(tmp / "f", sample_font().psf2());
    return cut(tmp.read("f"), 200);
}

// The table's ╔ written in another form: an overlong one would put glyph 200 on 'A' too.
std::string psf2_with_overlong_table_entry() {
    std::string b = sample_font().psf2();
    // E0 81 81 carries the bits of 0x41: 1 x 64 + 1 = 65, 'A'. It is three bytes like the ╔ it
    // replaces, so nothing after it moves.
    return b.replace(b.find("\xE2\x95\x94"), 3, "\xE0\x81\x81");
}

// The file ends inside the last glyph's character.
std::string psf2_cut_inside_a_character() {
    PsfFixture f;
    // Glyph 255 is the last, so the file ends in E2 96 88 FF; two bytes off leaves E2 96, an
    // unfinished character.
    f.mapping = {{255, U'\u2588'}};
    return cut(f.psf2(), 2);
}

// The PSF1 file is 4 header bytes plus 256 x 16 rows, so 1000 bytes end inside glyph 62. Three
// bytes off its table leave half of glyph 254's end mark; three off the PSF2 table lose the marks
// of glyphs 253 to 255. gzip_cut has gzip false because its bytes are compressed already, and a
// second pass would hide the cut.
INSTANTIATE_TEST_SUITE_P(
    Damage, PsfFontRefused,
    ::testing::Values(
        BadCase{"psf1_cut_in_glyphs", sample_font().psf1().substr(0, 1000), false, "is cut short"},
        BadCase{"psf1_cut_in_table", cut(sample_font().psf1(), 3), false, "is cut short"},
        BadCase{"psf2_cut_in_table", cut(sample_font().psf2(), 3), false, "is cut short"},
        BadCase{"psf2_header_only", sample_font().psf2().substr(0, 20), false, "is cut short"},
        BadCase{"gzip_cut", gzip_cut(), false, "is cut short"},
        BadCase{"psf2_cut_inside_a_character", psf2_cut_inside_a_character(), false,
                "is cut short"},
        BadCase{"psf2_overlong_in_table", psf2_with_overlong_table_entry(), false,
                "is not a PSF font"},
        BadCase{"text_file", "This is not a font.\n", false, "is not a PSF font"},
        BadCase{"empty_file", "", false, "is not a PSF font"},
        BadCase{"compressed_text", "This is not a font either.\n", true, "is not a PSF font"}),
    testing::named_by([](const auto& c) { return std::string(c.name); }));

TEST(PsfFont, AMissingFileIsRefusedWithTheSystemsReason) {
    testing::TempDir tmp;
    const std::string path = tmp.path("missing/font.psf");
    std::string error;
    EXPECT_FALSE(load_psf_font(path, error));
    EXPECT_EQ(error, "'" + path + "' cannot be read: No such file or directory");
}

}  // namespace
}  // namespace zeph
