#include "console/terminal/picture_cells.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zeph {
namespace {

bool same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool same(const HalfBlock& a, const HalfBlock& b) {
    return same(a.top, b.top) && same(a.bottom, b.bottom);
}

// The colour number of the brightest pixel of the block [x0, x1) × [y0, y1).
std::uint8_t brightest(const IndexedImage& image, const std::array<int, 16>& brightness, int x0,
                       int x1, int y0, int y1) {
    std::uint8_t best = image.at(x0, y0);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* p = &image.pixels[static_cast<std::size_t>(y) * image.width];
        for (int x = x0; x < x1; ++x)
            if (brightness[p[x]] > brightness[best]) best = p[x];
    }
    return best;
}

int squared_distance(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

int picture_scale(int width, int height, CellSize size) {
    int columns = std::max(size.columns, 1), pixel_rows = std::max(2 * size.rows, 1);
    return std::max({1, (width + columns - 1) / columns, (height + pixel_rows - 1) / pixel_rows});
}

PictureGrid half_blocks(const IndexedImage& image, CellSize size) {
    std::array<int, 16> brightness;
    for (int c = 0; c < 16; ++c) {
        const auto& rgb = image.palette[c];
        brightness[c] = rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114;
    }
    PictureGrid grid;
    grid.columns = size.columns;
    grid.rows = size.rows;
    grid.cells.resize(static_cast<std::size_t>(size.columns) * size.rows);
    const int scale = picture_scale(image.width, image.height, size);
    const int shown_width = (image.width + scale - 1) / scale;
    const int shown_height = (image.height + scale - 1) / scale;
    const int left = (size.columns - shown_width) / 2;
    const int top = (2 * size.rows - shown_height) / 2;
    for (int y = 0; y < shown_height; ++y) {
        const int row = (top + y) / 2;
        if (top + y < 0 || row >= size.rows) continue;
        for (int x = 0; x < shown_width; ++x) {
            const int col = left + x;
            if (col < 0 || col >= size.columns) continue;
            HalfBlock& cell = grid.cells[row * size.columns + col];
            const auto& rgb = image.palette[brightest(
                image, brightness, x * scale, std::min((x + 1) * scale, image.width), y * scale,
                std::min((y + 1) * scale, image.height))];
            ((top + y) % 2 ? cell.bottom : cell.top) = Rgb{rgb[0], rgb[1], rgb[2]};
        }
    }
    return grid;
}

void ShownPicture::colour(std::string& out, Rgb c, bool background) {
    switch (depth_) {
        case ColourDepth::truecolour:
            out += background ? "48;2;" : "38;2;";
            out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
            break;
        case ColourDepth::palette256:
            out += background ? "48;5;" : "38;5;";
            out += std::to_string(nearest_256(c));
            break;
        case ColourDepth::ansi16: {
            int best = 0;
            for (int i = 1; i < 16; ++i)
                if (squared_distance(pc_rgb(i), c) < squared_distance(pc_rgb(best), c)) best = i;
            append_colour(out, best, background, depth_);
            break;
        }
    }
}

std::string ShownPicture::update(const PictureGrid& grid) {
    const bool all = shown_.columns != grid.columns || shown_.rows != grid.rows;
    std::string out;
    std::optional<Rgb> fg, bg;
    for (int row = 0; row < grid.rows; ++row) {
        int next_col = -1;  // where the terminal's cursor stands after the last cell sent
        for (int col = 0; col < grid.columns; ++col) {
            const HalfBlock& cell = grid.at(col, row);
            if (!all && same(cell, shown_.at(col, row))) continue;
            if (col != next_col)
                out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
            const bool new_fg = !fg || !same(*fg, cell.top);
            const bool new_bg = !bg || !same(*bg, cell.bottom);
            if (new_fg || new_bg) {
                out += "\x1b[";
                if (new_fg) colour(out, cell.top, false);
                if (new_fg && new_bg) out += ';';
                if (new_bg) colour(out, cell.bottom, true);
                out += 'm';
                fg = cell.top;
                bg = cell.bottom;
            }
            out += "\xE2\x96\x80";  // ▀
            next_col = col + 1;
        }
    }
    shown_ = grid;
    return out;
}

}  // namespace zeph
