#pragma once

namespace zeph {

struct PictureRect {
    int x, y, w, h;
    bool operator==(const PictureRect&) const = default;
};

// Where a picture of `lines` scan lines goes in a window of width x height: at 4:3 (or the
// aspect given), as a monitor shows it, as tall as the largest whole multiple of its lines that
// fits (every line equally thick), or when not even one fits the largest of its aspect that
// does; centred, black around.
PictureRect fit_picture(int width, int height, int lines, int aspect_w = 4, int aspect_h = 3);

}  // namespace zeph
