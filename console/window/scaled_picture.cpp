#include "console/window/private/scaled_picture.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace zeph {

AxisMap map_axis(int n, int m, Scaling scaling) {
    AxisMap a;
    a.source = n;
    a.from.resize(m);
    a.to.resize(m);
    a.weight.assign(m, 0);
    for (int i = 0; i < m; ++i) {
        if (scaling == Scaling::pixels) {  // the pixel under the window pixel's centre
            a.from[i] = a.to[i] = static_cast<int>((2LL * i + 1) * n / (2LL * m));
            continue;
        }
        // The pre-scaled picture: each pixel k times; then the window pixel's centre in it, in
        // 256ths, between the centres of the two pre-scaled pixels it falls between.
        const long long k = scaling == Scaling::sharp ? std::max(1, (m + n - 1) / n) : 1;
        const long long wide = k * n;
        const long long u =
            std::clamp((2LL * i + 1) * wide * 256 / (2LL * m) - 128, 0LL, (wide - 1) * 256);
        const long long j = u >> 8;
        const int p = static_cast<int>(j / k), q = static_cast<int>(std::min(j + 1, wide - 1) / k);
        a.from[i] = p;
        a.to[i] = p;
        if (q != p && (u & 255) != 0) {
            a.to[i] = q;
            a.weight[i] = static_cast<std::uint8_t>(u & 255);
        }
    }
    // from and to only grow along the axis.
    a.first.resize(static_cast<std::size_t>(n) + 1);
    a.end.resize(static_cast<std::size_t>(n) + 1);
    for (int p = 0; p <= n; ++p) {
        a.first[p] = static_cast<int>(std::lower_bound(a.to.begin(), a.to.end(), p) - a.to.begin());
        a.end[p] =
            static_cast<int>(std::lower_bound(a.from.begin(), a.from.end(), p) - a.from.begin());
    }
    return a;
}

namespace {

// A colour as 0x00RRGGBB, the form the rows are scaled in.
std::uint32_t word_of(const std::uint8_t* rgb) {
    return std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

// mix() of each channel of two words at once: red and blue side by side in one multiply, their
// sums (at most 255 x 256 + 128) clear of each other.
std::uint32_t mix_words(std::uint32_t a, std::uint32_t b, unsigned w) {
    const unsigned v = 256 - w;
    const std::uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8 & 0xFF00FF;
    const std::uint32_t g = ((a & 0xFF00) * v + (b & 0xFF00) * w + 0x8000) >> 8 & 0xFF00;
    return rb | g;
}

}  // namespace

void ScaledPicture::scale_row(const std::uint8_t* row, int dx0, int dx1, std::uint32_t* out) const {
    const int* from = x_.from.data();
    const int* to = x_.to.data();
    const std::uint8_t* weight = x_.weight.data();
    int at = -1;  // a run of one picture pixel is read once
    std::uint32_t value = 0;
    for (int dx = dx0; dx < dx1; ++dx) {
        if (from[dx] != at) {
            at = from[dx];
            value = word_of(row + 3 * at);
        }
        *out++ = weight[dx] ? mix_words(value, word_of(row + 3 * to[dx]), weight[dx]) : value;
    }
}

void ScaledPicture::draw_area(const RgbImage& p, int sx0, int sy0, int sx1, int sy1,
                              SDL_Surface* surface, const PictureRect& fit,
                              std::vector<SDL_Rect>& rects) {
    const int dx0 = x_.first_showing(sx0), dx1 = x_.end_showing(sx1);
    const int dy0 = y_.first_showing(sy0), dy1 = y_.end_showing(sy1);
    if (dx0 >= dx1 || dy0 >= dy1) return;
    // Each picture row the area shows, scaled across once; the window's rows are copies of
    // them, or mixes of two.
    const int width = dx1 - dx0, first_row = y_.from[dy0], rows = y_.to[dy1 - 1] - first_row + 1;
    scaled_.resize(static_cast<std::size_t>(rows) * width);
    line_.resize(width);
    auto scaled_row = [&](int sy) {
        return scaled_.data() + static_cast<std::size_t>(sy - first_row) * width;
    };
    for (int sy = first_row; sy < first_row + rows; ++sy)
        scale_row(p.at(0, sy), dx0, dx1, scaled_row(sy));

    const SDL_PixelFormat* f = surface->format;
    const int bpp = f->BytesPerPixel;
    // The usual surface has the rows' own form; others are converted a pixel at a time.
    const bool same_form = bpp == 4 && f->Rshift == 16 && f->Gshift == 8 && f->Bshift == 0 &&
                           f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int dy = dy0; dy < dy1; ++dy) {
        const std::uint32_t* line = scaled_row(y_.from[dy]);
        if (const unsigned wy = y_.weight[dy]) {
            const std::uint32_t* below = scaled_row(y_.to[dy]);
            for (int i = 0; i < width; ++i) line_[i] = mix_words(line[i], below[i], wy);
            line = line_.data();
        }
        std::uint8_t* out = base + static_cast<std::ptrdiff_t>(fit.y + dy) * surface->pitch +
                            static_cast<std::ptrdiff_t>(fit.x + dx0) * bpp;
        if (same_form && f->Amask == 0) {
            std::memcpy(out, line, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int i = 0; i < width; ++i, out += bpp) {
            const std::uint32_t v = same_form ? line[i] | f->Amask
                                              : SDL_MapRGB(f, line[i] >> 16 & 0xFF,
                                                           line[i] >> 8 & 0xFF, line[i] & 0xFF);
            std::memcpy(out, &v, static_cast<std::size_t>(bpp));  // little-endian
        }
    }
    rects.push_back({fit.x + dx0, fit.y + dy0, width, dy1 - dy0});
}

std::vector<SDL_Rect> ScaledPicture::draw(RgbImage& p, int tile_w, int tile_h, SDL_Surface* surface,
                                          const PictureRect& fit, bool fresh) {
    std::vector<SDL_Rect> rects;
    if (x_.source != p.width || static_cast<int>(x_.from.size()) != fit.w) {
        x_ = map_axis(p.width, fit.w, scaling_);
        fresh = true;
    }
    if (y_.source != p.height || static_cast<int>(y_.from.size()) != fit.h) {
        y_ = map_axis(p.height, fit.h, scaling_);
        fresh = true;
    }
    fresh = fresh || shown_.width != p.width || shown_.height != p.height;
    const int columns = (p.width + tile_w - 1) / tile_w, rows = (p.height + tile_h - 1) / tile_h;
    std::vector<std::uint8_t> dirty(static_cast<std::size_t>(columns) * rows, fresh);
    if (!fresh) {
        // Rows alike are passed over whole; the others eight bytes at a time, where the first
        // and the last byte that differ mark the tiles of their pixels and those between.
        const std::size_t row_bytes = static_cast<std::size_t>(p.width) * 3;
        for (int y = 0; y < p.height; ++y) {
            const std::uint8_t *now = p.at(0, y), *was = shown_.at(0, y);
            if (std::memcmp(now, was, row_bytes) == 0) continue;
            std::uint8_t* row = dirty.data() + static_cast<std::size_t>(y / tile_h) * columns;
            auto mark = [&](std::size_t at, std::uint64_t a, std::uint64_t b) {
                if (a == b) return;
                static_assert(std::endian::native == std::endian::little, "byte i at bits 8i");
                const std::uint64_t differ = a ^ b;
                const std::size_t first = at + std::countr_zero(differ) / 8;
                const std::size_t last = at + 7 - std::countl_zero(differ) / 8;
                for (std::size_t t = first / 3 / tile_w; t <= last / 3 / tile_w; ++t) row[t] = 1;
            };
            std::size_t at = 0;
            for (; at + 8 <= row_bytes; at += 8) {
                std::uint64_t a, b;
                std::memcpy(&a, now + at, 8);
                std::memcpy(&b, was + at, 8);
                mark(at, a, b);
            }
            if (at < row_bytes) {
                std::uint64_t a = 0, b = 0;
                std::memcpy(&a, now + at, row_bytes - at);
                std::memcpy(&b, was + at, row_bytes - at);
                mark(at, a, b);
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (fresh) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        rects.push_back({0, 0, surface->w, surface->h});
    }
    std::vector<SDL_Rect> areas;
    if (fit.w > 0 && fit.h > 0) {
        for (int ty = 0; ty < rows; ++ty) {
            const auto row = dirty.begin() + static_cast<std::ptrdiff_t>(ty) * columns;
            // Neighbouring changed tiles are drawn as one: longer rows to copy, fewer to send.
            for (int tx = 0; tx < columns;) {
                if (!row[tx]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < columns && row[end]) ++end;
                const int sy = ty * tile_h;
                draw_area(p, tx * tile_w, sy, std::min(end * tile_w, p.width),
                          std::min(sy + tile_h, p.height), surface, fit, areas);
                tx = end;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    std::swap(shown_, p);  // the caller draws its next picture over the old one
    if (!fresh) rects = std::move(areas);
    return rects;
}

}  // namespace zeph
