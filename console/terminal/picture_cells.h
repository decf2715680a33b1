#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal/colours.h"
#include "console/terminal/window_size.h"
#include "platform/picture/indexed_image.h"

namespace zeph {

// A graphics picture on the terminal in upper half blocks: each cell shows two square-ish
// pixels, the upper one as the foreground of ▀ and the lower one as its background.
struct HalfBlock {
    Rgb top{0, 0, 0}, bottom{0, 0, 0};
};

struct PictureGrid {
    int columns = 0, rows = 0;
    std::vector<HalfBlock> cells;  // row after row
    const HalfBlock& at(int col, int row) const { return cells[row * columns + col]; }
};

// The whole number by which a width × height picture shrinks to fit size in half blocks (1 when
// it fits as it is): 2 on 160×50, 4 on 80×25 for 320×200.
int picture_scale(int width, int height, CellSize size);

// The picture shrunk by picture_scale and centred on a black terminal of size. Each shown
// pixel is the brightest of the pixels it covers, so that one-pixel stars and thin strokes
// stay visible.
PictureGrid half_blocks(const IndexedImage& image, CellSize size);

// What the terminal shows of a picture, so that an update sends only the cells that changed.
class ShownPicture {
  public:
    explicit ShownPicture(ColourDepth depth) : depth_(depth) {}
    void invalidate() { shown_ = {}; }
    // The bytes that bring the terminal from what it shows to grid, from its top-left cell.
    std::string update(const PictureGrid& grid);

  private:
    void colour(std::string& out, Rgb c, bool background);

    ColourDepth depth_;
    PictureGrid shown_;
};

}  // namespace zeph
