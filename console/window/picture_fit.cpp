#include "console/window/private/picture_fit.h"

#include <algorithm>

namespace zeph {

PictureRect fit_picture(int width, int height, int lines, int aspect_w, int aspect_h) {
    const int times = std::min(height / lines, width * aspect_h / (aspect_w * lines));
    int h = times >= 1 ? times * lines : std::min(height, width * aspect_h / aspect_w);
    int w = (2 * h * aspect_w + aspect_h) / (2 * aspect_h);
    if (w > width) {
        w = width;
        h = std::min(height, w * aspect_h / aspect_w);
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace zeph
