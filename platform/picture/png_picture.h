#pragma once
#include <string>

#include "platform/picture/rgb_image.h"

namespace zeph {

// Writes image to path as an 8-bit RGB PNG, replacing any file there. Returns an empty string
// on success, else the reason (the system's, for a file that cannot be written); a file left
// half-written is removed.
std::string write_png(const std::string& path, const RgbImage& image);

}  // namespace zeph
