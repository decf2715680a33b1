#include "console/window/private/picture_fit.h"

#include <algorithm>

namespace zeph {
namespace {

// The width of a picture h high, to the nearest pixel.
int width_for(int h, const PictureShape& s) {
    return (2 * h * s.aspect_w + s.aspect_h) / (2 * s.aspect_h);
}

// The largest rectangle of the shape in width x height, at (0, 0).
PictureRect largest(int width, int height, const PictureShape& s) {
    int h = std::min(height, width * s.aspect_h / s.aspect_w);
    int w = std::min(width, width_for(h, s));
    return {0, 0, w, h};
}

// The largest whole multiple of the lines that fits and is at least min_width wide; h 0: none.
PictureRect largest_multiple(int width, int height, const PictureShape& s, int min_width) {
    for (int times = height / s.lines; times >= 1; --times) {
        const int h = times * s.lines, w = width_for(h, s);
        if (w <= width) return w >= min_width ? PictureRect{0, 0, w, h} : PictureRect{0, 0, 0, 0};
    }
    return {0, 0, 0, 0};
}

PictureRect centred(PictureRect r, int width, int height) {
    return {(width - r.w) / 2, (height - r.h) / 2, r.w, r.h};
}

}  // namespace

PictureRect fit_picture(int width, int height, const PictureShape& shape, Scaling scaling) {
    PictureRect r{0, 0, 0, 0};
    if (scaling == Scaling::pixels) r = largest_multiple(width, height, shape, 0);
    if (r.h == 0) r = largest(width, height, shape);
    return centred(r, width, height);
}

PictureRect opening_size(int width, int height, const PictureShape& shape, Scaling scaling) {
    if (scaling == Scaling::pixels) return fit_picture(width, height, shape, scaling);
    PictureRect r = largest_multiple(width, height, shape, kNarrowestPicture);
    if (r.h == 0) r = largest(width, height, shape);
    return r;
}

}  // namespace zeph
