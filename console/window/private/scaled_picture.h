#pragma once
#include <vector>

#include "console/window/private/picture_fit.h"
#include "platform/picture/rgb_image.h"

struct SDL_Surface;
struct SDL_Rect;

namespace zeph {

// Draws pictures scaled (nearest pixel) into an SDL surface, redrawing only the tiles of the
// picture that changed since the last one: a 70 Hz picture whose stars twinkle costs its
// changes, not its millions of window pixels.
class ScaledPicture {
  public:
    // tile_w x tile_h: the picture's pixels compared and redrawn together.
    // Draws picture into the place `fit` of surface; all of it when fresh (the surface is new,
    // or its content lost), else only the tiles that differ from the picture drawn last.
    // Returns the surface's rectangles that changed. picture is taken; the one drawn before
    // is given back in its place, for the next picture's pixels.
    std::vector<SDL_Rect> draw(RgbImage& picture, int tile_w, int tile_h, SDL_Surface* surface,
                               const PictureRect& fit, bool fresh);

  private:
    void draw_tile(const RgbImage& picture, int sx0, int sy0, int sx1, int sy1,
                   SDL_Surface* surface, const PictureRect& fit, std::vector<SDL_Rect>& rects);

    RgbImage shown_;  // the picture as drawn last
};

}  // namespace zeph
