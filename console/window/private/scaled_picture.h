#pragma once
#include <cstdint>
#include <vector>

#include "console/window/private/picture_fit.h"
#include "platform/picture/rgb_image.h"

struct SDL_Surface;
struct SDL_Rect;

namespace zeph {

// One axis of the picture brought to the window's size: each window pixel shows picture pixel
// `from`, mixed with `to` by `weight` 256ths (0: from alone, and to is from).
struct AxisMap {
    std::vector<int> from, to;
    std::vector<std::uint8_t> weight;
    int source = 0;  // picture pixels along the axis
    // For each picture pixel p (and the end, source): the first window pixel that shows p or
    // a later one, and the first that shows only later ones.
    std::vector<int> first, end;

    // The window pixels [first, end) that show any of the picture pixels [s0, s1).
    int first_showing(int s0) const { return first[s0]; }
    int end_showing(int s1) const { return end[s1]; }
};

// A picture's `n` pixels shown in `m` window pixels, as the scaling has it.
AxisMap map_axis(int n, int m, Scaling scaling);

// Mixes two channel values, b's weight in 256ths, as the window and its tests do.
inline std::uint8_t mix(std::uint8_t a, std::uint8_t b, unsigned weight) {
    return static_cast<std::uint8_t>((a * (256 - weight) + b * weight + 128) >> 8);
}

// Draws pictures scaled into an SDL surface, redrawing only the tiles of the picture that
// changed since the last one: a 70 Hz picture whose stars twinkle costs its changes, not its
// millions of window pixels.
class ScaledPicture {
  public:
    explicit ScaledPicture(Scaling scaling = Scaling::sharp) : scaling_(scaling) {}

    // tile_w x tile_h: the picture's pixels compared and redrawn together.
    // Draws picture into the place `fit` of surface; all of it when fresh (the surface is new,
    // or its content lost), else only the tiles that differ from the picture drawn last.
    // Returns the surface's rectangles that changed. picture is taken; the one drawn before
    // is given back in its place, for the next picture's pixels.
    std::vector<SDL_Rect> draw(RgbImage& picture, int tile_w, int tile_h, SDL_Surface* surface,
                               const PictureRect& fit, bool fresh);

  private:
    // The window pixels that show the picture's [sx0, sx1) x [sy0, sy1), drawn; their
    // rectangle added to rects.
    void draw_area(const RgbImage& picture, int sx0, int sy0, int sx1, int sy1,
                   SDL_Surface* surface, const PictureRect& fit, std::vector<SDL_Rect>& rects);

    // The window pixels [dx0, dx1) of a picture row, as 0x00RRGGBB words.
    void scale_row(const std::uint8_t* row, int dx0, int dx1, std::uint32_t* out) const;

    Scaling scaling_;
    AxisMap x_, y_;
    std::vector<std::uint32_t> scaled_, line_;  // an area's picture rows scaled across; a mix
    RgbImage shown_;                            // the picture as drawn last
};

}  // namespace zeph
