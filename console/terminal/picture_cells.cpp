#include "console/terminal/picture_cells.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zeph {
namespace {

bool same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool same(const PictureCell& a, const PictureCell& b) {
    return a.pattern == b.pattern && same(a.fg, b.fg) && same(a.bg, b.bg);
}

int squared_distance(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The picture as points: each the colour number of the brightest of the sx × sy pixels it
// covers.
std::vector<std::uint8_t> points_of(const IndexedImage& image,
                                    const std::array<int, 16>& brightness, int sx, int sy,
                                    int& across, int& down) {
    across = (image.width + sx - 1) / sx;
    down = (image.height + sy - 1) / sy;
    std::vector<std::uint8_t> points(static_cast<std::size_t>(across) * down, 0);
    std::vector<int> best(across);
    for (int py = 0; py < down; ++py) {
        std::fill(best.begin(), best.end(), -1);
        std::uint8_t* out = &points[static_cast<std::size_t>(py) * across];
        for (int y = py * sy; y < std::min((py + 1) * sy, image.height); ++y) {
            const std::uint8_t* p = &image.pixels[static_cast<std::size_t>(y) * image.width];
            for (int x = 0; x < image.width; ++x) {
                int px = x / sx;
                if (best[px] < brightness[p[x]]) {
                    best[px] = brightness[p[x]];
                    out[px] = p[x];
                }
            }
        }
    }
    return points;
}

}  // namespace

int picture_scale(int width, int height, CellSize size) {
    int points_across = std::max(2 * size.columns, 1), rows = std::max(size.rows, 1);
    // A point covers s columns and 2s rows; 2 points a cell vertically: 4s rows a cell.
    return std::max(
        {1, (width + points_across - 1) / points_across, (height + 4 * rows - 1) / (4 * rows)});
}

const char* quadrant_glyph(std::uint8_t pattern) {
    static const char* const glyphs[16] = {
        " ",      "\u2598", "\u259D", "\u2580", "\u2596", "\u258C", "\u259E", "\u259B",
        "\u2597", "\u259A", "\u2590", "\u259C", "\u2584", "\u2599", "\u259F", "\u2588",
    };
    return glyphs[pattern & 15];
}

PictureGrid picture_cells(const IndexedImage& image, CellSize size) {
    std::array<int, 16> brightness;
    std::array<Rgb, 16> rgb;
    for (int c = 0; c < 16; ++c) {
        const auto& p = image.palette[c];
        rgb[c] = {p[0], p[1], p[2]};
        brightness[c] = p[0] * 299 + p[1] * 587 + p[2] * 114;
    }
    PictureGrid grid;
    grid.columns = size.columns;
    grid.rows = size.rows;
    grid.cells.resize(static_cast<std::size_t>(size.columns) * size.rows);
    const int sx = picture_scale(image.width, image.height, size), sy = 2 * sx;
    int across = 0, down = 0;
    const std::vector<std::uint8_t> points = points_of(image, brightness, sx, sy, across, down);
    // The picture's points, centred in the cells' points; outside it the border is black (-1).
    const int left = (2 * size.columns - across) / 2;
    const int top = (2 * size.rows - down) / 2;
    auto point = [&](int x, int y) {
        x -= left, y -= top;
        return x < 0 || y < 0 || x >= across || y >= down ? -1 : points[y * across + x];
    };
    for (int row = 0; row < size.rows; ++row) {
        for (int col = 0; col < size.columns; ++col) {
            const int quad[4] = {point(2 * col, 2 * row), point(2 * col + 1, 2 * row),
                                 point(2 * col, 2 * row + 1), point(2 * col + 1, 2 * row + 1)};
            // Two colours a cell: the brightest point's in front, the darkest's behind; each
            // point takes the nearer of the two. A point outside the picture (-1) is black.
            auto bright = [&](int p) { return p < 0 ? 0 : brightness[p]; };
            int fg = quad[0], bg = quad[0];
            for (int p : quad) {
                if (bright(p) > bright(fg)) fg = p;
                if (bright(p) < bright(bg)) bg = p;
            }
            PictureCell& cell = grid.cells[row * size.columns + col];
            cell.fg = fg >= 0 ? rgb[fg] : Rgb{0, 0, 0};
            cell.bg = bg >= 0 ? rgb[bg] : Rgb{0, 0, 0};
            for (int q = 0; q < 4; ++q)
                if (2 * bright(quad[q]) > bright(fg) + bright(bg)) cell.pattern |= 1 << q;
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
        case ColourDepth::palette256: {
            // The search through the palette is dear; a picture has few colours.
            const std::uint32_t key = c.r << 16 | c.g << 8 | c.b;
            auto it = nearest_.find(key);
            if (it == nearest_.end()) {
                if (nearest_.size() > 4096) nearest_.clear();
                it = nearest_.emplace(key, nearest_256(c)).first;
            }
            out += background ? "48;5;" : "38;5;";
            out += std::to_string(it->second);
            break;
        }
        case ColourDepth::ansi16:
        case ColourDepth::ansi8: {
            // Eight colours have no bright backgrounds.
            const int count = depth_ == ColourDepth::ansi8 && background ? 8 : 16;
            int best = 0;
            for (int i = 1; i < count; ++i)
                if (squared_distance(pc_rgb(i), c) < squared_distance(pc_rgb(best), c)) best = i;
            append_colour(out, best, background, depth_);
            break;
        }
        case ColourDepth::monochrome:
            break;
    }
}

std::uint8_t ShownPicture::lit_pattern(const PictureCell& cell) {
    // In the terminal's own colours: the points at least a quarter bright are lit.
    auto lit = [](Rgb c) { return c.r * 299 + c.g * 587 + c.b * 114 >= 255 * 250; };
    std::uint8_t pattern = 0;
    for (int q = 0; q < 4; ++q)
        if (lit(cell.pattern & (1 << q) ? cell.fg : cell.bg)) pattern |= 1 << q;
    return pattern;
}

std::string ShownPicture::update(PictureGrid grid) {
    const bool all = shown_.columns != grid.columns || shown_.rows != grid.rows;
    std::string out;
    std::optional<Rgb> fg, bg;
    for (int row = 0; row < grid.rows; ++row) {
        int next_col = -1;  // where the terminal's cursor stands after the last cell sent
        for (int col = 0; col < grid.columns; ++col) {
            const PictureCell& cell = grid.at(col, row);
            if (!all && same(cell, shown_.at(col, row))) continue;
            if (col != next_col) {
                out += "\x1b[";
                out += std::to_string(row + 1);
                out += ';';
                out += std::to_string(col + 1);
                out += 'H';
            }
            if (depth_ == ColourDepth::monochrome) {
                out += quadrant_glyph(lit_pattern(cell));
                next_col = col + 1;
                continue;
            }
            // A blank cell needs only its background, a full one only its foreground.
            const bool need_fg = cell.pattern != 0, need_bg = cell.pattern != 15;
            const bool new_fg = need_fg && (!fg || !same(*fg, cell.fg));
            const bool new_bg = need_bg && (!bg || !same(*bg, cell.bg));
            if (new_fg || new_bg) {
                out += "\x1b[";
                if (new_fg) colour(out, cell.fg, false);
                if (new_fg && new_bg) out += ';';
                if (new_bg) colour(out, cell.bg, true);
                out += 'm';
                if (new_fg) fg = cell.fg;
                if (new_bg) bg = cell.bg;
            }
            out += quadrant_glyph(cell.pattern);
            next_col = col + 1;
        }
    }
    shown_ = std::move(grid);
    return out;
}

}  // namespace zeph
