#pragma once
#include "console/window/scaling.h"

namespace zeph {

// A picture as a monitor shows it: its scan lines (a 200-line mode scans each line twice) and
// the ratio of its width to its height on the glass (4:3 for the PC's modes).
struct PictureShape {
    int lines = 400;
    int aspect_w = 4, aspect_h = 3;
};

struct PictureRect {
    int x, y, w, h;
    bool operator==(const PictureRect&) const = default;
};

// Where the picture goes in a window of width x height: centred, black around.
PictureRect fit_picture(int width, int height, const PictureShape& shape, Scaling scaling);

// The PC's own text picture is 720 pixels wide: a whole multiple narrower than that is not taken.
constexpr int kNarrowestPicture = 720;

// The size a window opens at on a desktop with room for width x height: the largest whole
// multiple of the scan lines at least kNarrowestPicture wide (every line equally thick), else
// the largest that fits; with Scaling::pixels, what fit_picture gives. Never larger than the
// desktop: a taller screen (more rows) or a small desktop would otherwise lose its bars off it.
PictureRect opening_size(int width, int height, const PictureShape& shape, Scaling scaling);

}  // namespace zeph
