#include "console/terminal/private/picture_cells.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/core/utf8.h"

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

}  // namespace

int picture_scale(int width, int height, CellSize size) {
    int points_across = std::max(2 * size.columns, 1), rows = std::max(size.rows, 1);
    // A point covers s columns and 2s rows; 2 points a cell vertically: 4s rows a cell.
    return std::max(
        {1, (width + points_across - 1) / points_across, (height + 4 * rows - 1) / (4 * rows)});
}

CellPattern cell_pattern(int scale) {
    return scale >= 2 ? CellPattern::braille : CellPattern::quadrants;
}

const char* quadrant_glyph(std::uint8_t pattern) {
    static const char* const glyphs[16] = {
        " ",      "\u2598", "\u259D", "\u2580", "\u2596", "\u258C", "\u259E", "\u259B",
        "\u2597", "\u259A", "\u2590", "\u259C", "\u2584", "\u2599", "\u259F", "\u2588",
    };
    return glyphs[pattern & 15];
}

std::string braille_glyph(std::uint8_t pattern) {
    // Braille numbers its dots down the left column (1 2 3 7), then the right (4 5 6 8).
    static constexpr std::uint8_t kDot[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
    unsigned dots = 0;
    for (int q = 0; q < 8; ++q)
        if (pattern & (1 << q)) dots |= kDot[q];
    std::string glyph;
    append_utf8(glyph, 0x2800 + dots);
    return glyph;
}

const PictureGrid& PictureConverter::convert(const IndexedImage& image, CellSize size) {
    const bool fresh = grid_.columns != size.columns || grid_.rows != size.rows ||
                       last_.width != image.width || last_.height != image.height;
    // The palette entries that changed (a colour cycle changes a few, frame after frame).
    std::uint16_t recoloured = 0;
    for (int c = 0; c < 16; ++c) {
        if (!fresh && last_.palette[c] == image.palette[c]) continue;
        recoloured |= 1 << c;
        const auto& p = image.palette[c];
        rgb_[c] = {p[0], p[1], p[2]};
        brightness_[c] = p[0] * 299 + p[1] * 587 + p[2] * 114;
    }
    if (fresh) {
        scale_ = picture_scale(image.width, image.height, size);
        grid_.kind = cells_.value_or(cell_pattern(scale_));
        point_rows_ = grid_.kind == CellPattern::quadrants ? 2 * scale_ : scale_;
        const int cell_points = grid_.kind == CellPattern::quadrants ? 2 : 4;
        grid_.columns = size.columns;
        grid_.rows = size.rows;
        grid_.cells.assign(static_cast<std::size_t>(size.columns) * size.rows, PictureCell{});
        colours_.assign(grid_.cells.size(), 0);
        left_ = (2 * size.columns - (image.width + scale_ - 1) / scale_) / 2;
        top_ = (cell_points * size.rows - (image.height + point_rows_ - 1) / point_rows_) / 2;
        for (int row = 0; row < size.rows; ++row)
            for (int col = 0; col < size.columns; ++col) convert_cell(image, col, row);
    } else {
        // A cell again where it shows a recoloured entry, or where its pixels changed (looked
        // for only under pixel rows that changed).
        const int down = grid_.kind == CellPattern::quadrants ? 2 : 4;  // points a cell
        std::vector<bool> moved(static_cast<std::size_t>(size.columns));
        for (int row = 0; row < size.rows; ++row) {
            const int y0 = std::max(0, (row * down - top_) * point_rows_);
            const int y1 = std::min(image.height, ((row + 1) * down - top_) * point_rows_);
            std::fill(moved.begin(), moved.end(), false);
            bool any = false;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* now = &image.pixels[static_cast<std::size_t>(y) * image.width];
                const std::uint8_t* was = &last_.pixels[static_cast<std::size_t>(y) * image.width];
                for (int x = 0; x < image.width; x += 8) {
                    // Eight pixels at a time where they are alike, as they mostly are.
                    const int n = std::min(8, image.width - x);
                    if (std::memcmp(now + x, was + x, static_cast<std::size_t>(n)) == 0) continue;
                    for (int i = x; i < x + n; ++i)
                        if (now[i] != was[i]) moved[(i / scale_ + left_) / 2] = any = true;
                }
            }
            if (!any && !recoloured) continue;
            for (int col = 0; col < size.columns; ++col) {
                const std::size_t at = static_cast<std::size_t>(row) * size.columns + col;
                if (moved[col] || (colours_[at] & recoloured)) convert_cell(image, col, row);
            }
        }
    }
    last_.width = image.width;
    last_.height = image.height;
    last_.palette = image.palette;
    last_.pixels = image.pixels;
    return grid_;
}

void PictureConverter::convert_cell(const IndexedImage& image, int col, int row) {
    const int down = grid_.kind == CellPattern::quadrants ? 2 : 4;
    const int points = 2 * down;
    // Each point's colour by the most of its pixels, and by the brightest; -1 outside.
    int most[8], brightest[8];
    std::uint16_t shown = 0;  // the palette entries the cell's pixels use
    for (int q = 0; q < points; ++q) {
        const int px = 2 * col + q % 2 - left_, py = row * down + q / 2 - top_;
        most[q] = brightest[q] = -1;
        const int x0 = px * scale_, y0 = py * point_rows_;
        if (px < 0 || py < 0 || x0 >= image.width || y0 >= image.height) continue;
        std::array<int, 16> count{};
        for (int y = y0; y < std::min(y0 + point_rows_, image.height); ++y)
            for (int x = x0; x < std::min(x0 + scale_, image.width); ++x) {
                const int c = image.pixels[static_cast<std::size_t>(y) * image.width + x] & 15;
                ++count[c];
                shown |= 1 << c;
                if (brightest[q] < 0 || brightness_[c] > brightness_[brightest[q]])
                    brightest[q] = c;
            }
        for (int c = 0; c < 16; ++c)
            if (count[c] > 0 &&
                (most[q] < 0 || count[c] > count[most[q]] ||
                 (count[c] == count[most[q]] && brightness_[c] > brightness_[most[q]])))
                most[q] = c;
    }
    auto bright = [&](int p) { return p < 0 ? 0 : brightness_[p]; };
    auto uniform = [&](const int* p) {
        for (int q = 1; q < points; ++q)
            if (bright(p[q]) != bright(p[0])) return false;
        return true;
    };
    const int* point = uniform(most) && !uniform(brightest) ? brightest : most;
    // Two colours a cell: the brightest point's in front, the darkest's behind; each point
    // takes the nearer of the two.
    int fg = point[0], bg = point[0];
    for (int q = 0; q < points; ++q) {
        if (bright(point[q]) > bright(fg)) fg = point[q];
        if (bright(point[q]) < bright(bg)) bg = point[q];
    }
    const std::size_t at = static_cast<std::size_t>(row) * grid_.columns + col;
    colours_[at] = shown;
    PictureCell& cell = grid_.cells[at];
    cell.fg = fg >= 0 ? rgb_[fg] : Rgb{0, 0, 0};
    cell.pattern = 0;
    if (grid_.kind == CellPattern::braille) {
        // Braille shows its background between the dots: that stays black, and every point
        // not much darker than the brightest is a dot, so a glyph keeps its whole shape.
        cell.bg = Rgb{0, 0, 0};
        for (int q = 0; q < points; ++q)
            if (bright(point[q]) > 0 && 4 * bright(point[q]) >= bright(fg)) cell.pattern |= 1 << q;
        return;
    }
    cell.bg = bg >= 0 ? rgb_[bg] : Rgb{0, 0, 0};
    for (int q = 0; q < points; ++q)
        if (2 * bright(point[q]) > bright(fg) + bright(bg)) cell.pattern |= 1 << q;
}

PictureGrid picture_cells(const IndexedImage& image, CellSize size) {
    PictureConverter converter;
    return converter.convert(image, size);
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

std::uint8_t ShownPicture::lit_pattern(const PictureCell& cell, int points) {
    // In the terminal's own colours: the points at least a quarter bright are lit.
    auto lit = [](Rgb c) { return c.r * 299 + c.g * 587 + c.b * 114 >= 255 * 250; };
    std::uint8_t pattern = 0;
    for (int q = 0; q < points; ++q)
        if (lit(cell.pattern & (1 << q) ? cell.fg : cell.bg)) pattern |= 1 << q;
    return pattern;
}

std::string ShownPicture::update(const PictureGrid& grid) {
    const bool all =
        shown_.columns != grid.columns || shown_.rows != grid.rows || shown_.kind != grid.kind;
    const bool braille = grid.kind == CellPattern::braille;
    auto glyph = [&](std::uint8_t pattern) {
        return braille ? braille_glyph(pattern) : std::string(quadrant_glyph(pattern));
    };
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
            next_col = col + 1;
            if (depth_ == ColourDepth::monochrome) {
                out += glyph(lit_pattern(cell, braille ? 8 : 4));
                continue;
            }
            // A blank cell needs only its background, a full block only its foreground (a
            // braille pattern shows the background between its dots).
            const bool need_fg = cell.pattern != 0, need_bg = braille || cell.pattern != 15;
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
            out += glyph(cell.pattern);
        }
    }
    shown_ = grid;
    return out;
}

}  // namespace zeph
