#include "console/window/private/picture_fit.h"

#include <algorithm>

namespace zeph {

PictureRect fit_picture(int width, int height, int lines) {
    const int times = std::min(height / lines, width * 3 / (4 * lines));
    int h = times >= 1 ? times * lines : std::min(height, width * 3 / 4);
    int w = (h * 4 + 1) / 3;
    if (w > width) {
        w = width;
        h = std::min(height, w * 3 / 4);
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace zeph
