#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/terminal/cell_pattern.h"
#include "console/terminal/private/colours.h"
#include "console/terminal/private/window_size.h"
#include "platform/picture/indexed_image.h"

namespace zeph {

struct PictureCell {
    // Bit q is the point in column q % 2, row q / 2 of the cell (rows 0-1, or 0-3 in braille).
    std::uint8_t pattern = 0;
    Rgb fg{0, 0, 0}, bg{0, 0, 0};
};

struct PictureGrid {
    int columns = 0, rows = 0;
    CellPattern kind = CellPattern::quadrants;
    std::vector<PictureCell> cells;  // row after row
    const PictureCell& at(int col, int row) const { return cells[row * columns + col]; }
};

// The whole number s by which a width × height picture shrinks to fit size: a cell covers
// 2s pixel columns and 4s pixel rows. 1 on 160×50 and 2 on 80×25 for 320×200.
int picture_scale(int width, int height, CellSize size);
// Quadrants where a cell covers 2×4 pixels or fewer, braille patterns where it covers more.
CellPattern cell_pattern(int scale);

// Turns pictures into cells, shrunk by picture_scale and centred on a black terminal. A point
// takes the colour that covers most of its pixels (the brighter on a tie); in a cell that
// would show nothing so, the brightest, so that one-pixel stars stay. A braille cell is its
// brightest colour's dots on black. Only the cells whose
// pixels (or the palette) changed since the last picture are converted again.
class PictureConverter {
  public:
    // cells: the patterns to use whatever the scale (the font may lack braille).
    explicit PictureConverter(std::optional<CellPattern> cells = std::nullopt) : cells_(cells) {}
    const PictureGrid& convert(const IndexedImage& image, CellSize size);

  private:
    void convert_cell(const IndexedImage& image, int col, int row);

    std::optional<CellPattern> cells_;
    IndexedImage last_;
    PictureGrid grid_;
    int scale_ = 1, point_rows_ = 2;      // pixel rows of a point
    int left_ = 0, top_ = 0;              // the picture's first point in the cells' points
    std::vector<std::uint16_t> colours_;  // each cell's palette entries, a bit each
    std::array<int, 16> brightness_{};
    std::array<Rgb, 16> rgb_{};
};

// A picture converted on its own.
PictureGrid picture_cells(const IndexedImage& image, CellSize size);

// The character of a pattern, UTF-8.
const char* quadrant_glyph(std::uint8_t pattern);
std::string braille_glyph(std::uint8_t pattern);

// What the terminal shows of a picture, so that an update sends only the cells that changed.
class ShownPicture {
  public:
    explicit ShownPicture(ColourDepth depth) : depth_(depth) {}
    void invalidate() { shown_ = {}; }
    // The bytes that bring the terminal from what it shows to grid, from its top-left cell.
    std::string update(const PictureGrid& grid);

  private:
    void colour(std::string& out, Rgb c, bool background);
    static std::uint8_t lit_pattern(const PictureCell& cell, int points);

    ColourDepth depth_;
    PictureGrid shown_;
    std::unordered_map<std::uint32_t, int> nearest_;  // RGB to its palette entry
};

}  // namespace zeph
