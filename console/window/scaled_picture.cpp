#include "console/window/private/scaled_picture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace zeph {
namespace {

// The first window pixel whose nearest picture pixel is at or past s (of n, scaled to m).
int first_pixel(int s, int n, int m) {
    return (s * m + n - 1) / n;
}

}  // namespace

void ScaledPicture::draw_tile(const RgbImage& p, int sx0, int sy0, int sx1, int sy1,
                              SDL_Surface* surface, const PictureRect& fit,
                              std::vector<SDL_Rect>& rects) {
    const int dx0 = first_pixel(sx0, p.width, fit.w), dx1 = first_pixel(sx1, p.width, fit.w);
    const int dy0 = first_pixel(sy0, p.height, fit.h), dy1 = first_pixel(sy1, p.height, fit.h);
    if (dx0 >= dx1 || dy0 >= dy1) return;
    const int bpp = surface->format->BytesPerPixel;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    auto row_at = [&](int dy) {
        return base + static_cast<std::ptrdiff_t>(fit.y + dy) * surface->pitch +
               static_cast<std::ptrdiff_t>(fit.x + dx0) * bpp;
    };
    const std::size_t row_bytes = static_cast<std::size_t>(dx1 - dx0) * bpp;
    int drawn_sy = -1;
    for (int dy = dy0; dy < dy1; ++dy) {
        const int sy = static_cast<int>(static_cast<long long>(dy) * p.height / fit.h);
        std::uint8_t* out = row_at(dy);
        if (sy == drawn_sy) {  // the same picture row again: a copy of the one above
            std::memcpy(out, row_at(dy - 1), row_bytes);
            continue;
        }
        drawn_sy = sy;
        int mapped_sx = -1;
        Uint32 value = 0;
        for (int dx = dx0; dx < dx1; ++dx, out += bpp) {
            const int sx = static_cast<int>(static_cast<long long>(dx) * p.width / fit.w);
            if (sx != mapped_sx) {
                const std::uint8_t* c = p.at(sx, sy);
                value = SDL_MapRGB(surface->format, c[0], c[1], c[2]);
                mapped_sx = sx;
            }
            if (bpp == 4)
                *reinterpret_cast<Uint32*>(out) = value;  // the usual surface: aligned words
            else
                std::memcpy(out, &value, static_cast<std::size_t>(bpp));  // little-endian
        }
    }
    rects.push_back({fit.x + dx0, fit.y + dy0, dx1 - dx0, dy1 - dy0});
}

std::vector<SDL_Rect> ScaledPicture::draw(RgbImage& p, int tile_w, int tile_h, SDL_Surface* surface,
                                          const PictureRect& fit, bool fresh) {
    std::vector<SDL_Rect> rects;
    fresh = fresh || shown_.width != p.width || shown_.height != p.height;
    const int columns = (p.width + tile_w - 1) / tile_w, rows = (p.height + tile_h - 1) / tile_h;
    std::vector<bool> dirty(static_cast<std::size_t>(columns) * rows, fresh);
    if (!fresh) {
        // Rows alike are passed over whole; in the others each changed pixel marks its tile.
        const std::size_t row_bytes = static_cast<std::size_t>(p.width) * 3;
        for (int y = 0; y < p.height; ++y) {
            const std::uint8_t *now = p.at(0, y), *was = shown_.at(0, y);
            if (std::memcmp(now, was, row_bytes) == 0) continue;
            for (int x = 0; x < p.width; ++x, now += 3, was += 3)
                if (now[0] != was[0] || now[1] != was[1] || now[2] != was[2])
                    dirty[static_cast<std::size_t>(y / tile_h) * columns + x / tile_w] = true;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (fresh) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        rects.push_back({0, 0, surface->w, surface->h});
    }
    std::vector<SDL_Rect> tiles;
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
            draw_tile(p, tx * tile_w, sy, std::min(end * tile_w, p.width),
                      std::min(sy + tile_h, p.height), surface, fit, tiles);
            tx = end;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    std::swap(shown_, p);  // the caller draws its next picture over the old one
    if (!fresh) rects = std::move(tiles);
    return rects;
}

}  // namespace zeph
