#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/terminal/colours.h"
#include "console/terminal/window_size.h"
#include "platform/picture/indexed_image.h"

namespace zeph {

// A graphics picture on the terminal in quadrant blocks (▘▝▖▗ and their combinations): each
// cell shows 2×2 picture points in two colours, the set points in the foreground. A point is
// half a cell wide and half a cell high, so on 160×50 cells a 320×200 picture keeps every
// pixel column and shows two pixel rows in each point.
struct PictureCell {
    std::uint8_t pattern = 0;  // bit 0 upper left, 1 upper right, 2 lower left, 3 lower right
    Rgb fg{0, 0, 0}, bg{0, 0, 0};
};

struct PictureGrid {
    int columns = 0, rows = 0;
    std::vector<PictureCell> cells;  // row after row
    const PictureCell& at(int col, int row) const { return cells[row * columns + col]; }
};

// The whole number s by which a width × height picture shrinks to fit size: a point covers
// s pixel columns and 2s pixel rows. 1 on 160×50 and 2 on 80×25 for 320×200.
int picture_scale(int width, int height, CellSize size);

// The picture shrunk by picture_scale and centred on a black terminal of size. Each point is
// the brightest of the pixels it covers, so one-pixel stars and one-pixel strokes stay.
PictureGrid picture_cells(const IndexedImage& image, CellSize size);

// The character of a quadrant pattern, UTF-8.
const char* quadrant_glyph(std::uint8_t pattern);

// What the terminal shows of a picture, so that an update sends only the cells that changed.
class ShownPicture {
  public:
    explicit ShownPicture(ColourDepth depth) : depth_(depth) {}
    void invalidate() { shown_ = {}; }
    // The bytes that bring the terminal from what it shows to grid, from its top-left cell.
    std::string update(PictureGrid grid);

  private:
    void colour(std::string& out, Rgb c, bool background);
    static std::uint8_t lit_pattern(const PictureCell& cell);

    ColourDepth depth_;
    PictureGrid shown_;
    std::unordered_map<std::uint32_t, int> nearest_;  // RGB to its palette entry
};

}  // namespace zeph
