// A graphics picture in quadrant blocks: the scaling, what stays visible, and the cell diff.
#include "console/terminal/private/picture_cells.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

IndexedImage black_picture() {
    IndexedImage image;
    image.width = 320;
    image.height = 200;
    image.pixels.assign(320 * 200, 0);
    image.palette[3] = {255, 130, 255};  // text
    image.palette[4] = {65, 65, 65};     // a dim star
    image.palette[12] = {211, 211, 211};
    return image;
}

void set(IndexedImage& image, int x, int y, std::uint8_t colour) {
    image.pixels[y * image.width + x] = colour;
}

bool same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(PictureCells, ScaleKeepsEveryColumnOn160By50AndHalvesOn80By25) {
    struct Case {
        CellSize size;
        int scale;
    };
    const Case cases[] = {{{160, 50}, 1}, {{200, 60}, 1}, {{80, 25}, 2},
                          {{100, 30}, 2}, {{40, 13}, 4},  {{400, 100}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(picture_scale(320, 200, c.size), c.scale) << c.size.columns << "x" << c.size.rows;
}

TEST(PictureCells, AOnePixelStarStaysVisibleAtEveryScale) {
    struct Case {
        CellSize size;
        int col, row;
        std::uint8_t pattern;
    };
    // Pixel (101, 57): point (101, 28) at scale 1, point (50, 14) at scale 2.
    const Case cases[] = {{{160, 50}, 50, 14, 0x2}, {{80, 25}, 25, 7, 0x1}};
    for (const Case& c : cases) {
        IndexedImage image = black_picture();
        set(image, 101, 57, 4);
        PictureGrid grid = picture_cells(image, c.size);
        const PictureCell& cell = grid.at(c.col, c.row);
        EXPECT_EQ(cell.pattern, c.pattern) << c.size.columns;
        EXPECT_TRUE(same(cell.fg, Rgb{65, 65, 65})) << c.size.columns;
        int lit = 0;
        for (const PictureCell& other : grid.cells) lit += other.pattern != 0;
        EXPECT_EQ(lit, 1) << c.size.columns;
    }
}

TEST(PictureCells, TheGapsOfAGlyphRowStayOpenOn160By50) {
    IndexedImage image = black_picture();
    const int row_bits[8] = {1, 1, 1, 0, 0, 1, 1, 0};  // E6h, as in the intro's "A"
    for (int x = 0; x < 8; ++x)
        if (row_bits[x]) set(image, x, 0, 3);
    PictureGrid grid = picture_cells(image, {160, 50});
    const std::uint8_t upper[4] = {0x3, 0x1, 0x2, 0x1};  // ##, #., .#, #.
    for (int col = 0; col < 4; ++col) EXPECT_EQ(grid.at(col, 0).pattern, upper[col]) << col;
}

TEST(PictureCells, TheBrighterOfTwoColoursIsInFront) {
    IndexedImage image = black_picture();
    set(image, 0, 0, 4);   // dim star, upper left
    set(image, 1, 0, 12);  // bright star, upper right
    const PictureCell cell = picture_cells(image, {160, 50}).at(0, 0);
    EXPECT_TRUE(same(cell.fg, Rgb{211, 211, 211}));
    EXPECT_EQ(cell.pattern, 0x2);
}

TEST(PictureCells, ALargerTerminalShowsThePictureCentredOnBlack) {
    IndexedImage image = black_picture();
    set(image, 0, 0, 3);
    PictureGrid grid = picture_cells(image, {200, 60});
    // 320×100 points in 400×120: 40 points (20 cells) from the left, 10 (5 rows) from the top.
    EXPECT_EQ(grid.at(20, 5).pattern, 0x1);
    EXPECT_EQ(grid.at(19, 5).pattern, 0);
}

TEST(PictureCells, AnUpdateSendsOnlyTheCellsThatChanged) {
    IndexedImage image = black_picture();
    ShownPicture shown(ColourDepth::truecolour);
    std::string first = shown.update(picture_cells(image, {80, 25}));
    EXPECT_NE(first.find("\x1b[1;1H"), std::string::npos);
    EXPECT_EQ(shown.update(picture_cells(image, {80, 25})), "");
    set(image, 101, 57, 12);
    std::string star = shown.update(picture_cells(image, {80, 25}));
    EXPECT_EQ(star, "\x1b[8;26H\x1b[38;2;211;211;211;48;2;0;0;0m" + braille_glyph(1));
}

TEST(PictureCells, BrailleOn80By25QuadrantsOn160By50) {
    EXPECT_EQ(picture_cells(black_picture(), {80, 25}).kind, CellPattern::braille);
    EXPECT_EQ(picture_cells(black_picture(), {160, 50}).kind, CellPattern::quadrants);
    // Points go left to right, then down; braille numbers its dots down each column.
    struct Case {
        std::uint8_t pattern;
        const char* glyph;
    };
    const Case cases[] = {{0x00, "\u2800"}, {0x01, "\u2801"}, {0x02, "\u2808"}, {0x04, "\u2802"},
                          {0x40, "\u2840"}, {0x80, "\u2880"}, {0xFF, "\u28FF"}};
    for (const Case& c : cases) EXPECT_EQ(braille_glyph(c.pattern), c.glyph) << int(c.pattern);
}

TEST(PictureCells, AGlyphStrokeOn80By25KeepsItsShapeNotABlob) {
    // A 3-pixel vertical stroke (columns 2-4, 38h as in the intro's "I") and one pixel to the
    // side of it in a single row: the stroke is two columns of points, the stray pixel none.
    IndexedImage image = black_picture();
    for (int y = 0; y < 8; ++y)
        for (int x = 2; x <= 4; ++x) set(image, x, y, 3);
    set(image, 7, 2, 3);
    const PictureGrid grid = picture_cells(image, {80, 25});
    EXPECT_EQ(grid.at(0, 0).pattern, 0xAA);  // the right column of points, all four rows
    EXPECT_EQ(grid.at(1, 0).pattern, 0x55);  // the left column
}

TEST(PictureCells, ConvertingOnlyTheChangedCellsGivesTheWholeConversion) {
    // Frame after frame of changes, strokes, stars, a palette fade: what the converter keeps
    // is what converting each picture afresh gives.
    for (CellSize size : {CellSize{80, 25}, CellSize{160, 50}, CellSize{100, 30}}) {
        IndexedImage image = black_picture();
        PictureConverter converter;
        unsigned seed = 7;
        auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
        for (int frame = 0; frame < 12; ++frame) {
            for (int i = 0; i < 300; ++i)
                set(image, static_cast<int>(next() % 320), static_cast<int>(next() % 200),
                    static_cast<std::uint8_t>(next() % 16));
            if (frame == 6) image.palette[3] = {10, 20, 30};
            const PictureGrid& kept = converter.convert(image, size);
            const PictureGrid fresh = picture_cells(image, size);
            ASSERT_EQ(kept.cells.size(), fresh.cells.size());
            for (std::size_t c = 0; c < fresh.cells.size(); ++c) {
                ASSERT_EQ(kept.cells[c].pattern, fresh.cells[c].pattern)
                    << size.columns << " frame " << frame << " cell " << c;
                ASSERT_TRUE(same(kept.cells[c].fg, fresh.cells[c].fg) &&
                            same(kept.cells[c].bg, fresh.cells[c].bg))
                    << size.columns << " frame " << frame << " cell " << c;
            }
        }
    }
}

TEST(PictureCells, MonochromeLightsTheBrightPointsInTheTerminalsColours) {
    IndexedImage image = black_picture();
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 8; ++y) set(image, x, y, 12);  // a whole bright cell
    image.palette[5] = {40, 40, 40};
    set(image, 4, 0, 5);  // a faint star: too dark to light
    ShownPicture shown(ColourDepth::monochrome);
    std::string out = shown.update(picture_cells(image, {80, 25}));
    EXPECT_EQ(out.find('m'), std::string::npos) << "no colours";
    EXPECT_EQ(out.rfind("\x1b[1;1H\u28FF\u2800", 0), 0u);
}

}  // namespace
}  // namespace zeph
