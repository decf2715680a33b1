/*
 * Writes an RGB picture through libpng's simplified API and turns each failure into a text, an
 * empty one meaning success.
 */
#include "platform/picture/png_picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zeph {

std::string write_png(const std::string& path, const RgbImage& image) {
    // A 320 by 200 picture must hold exactly 192000 bytes, since libpng gets only a pointer and a
    // row stride and cannot check the length.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        return "the picture has no pixels or the wrong number of them";
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return std::strerror(errno);
    bool ok =
        png_image_write_to_stdio(&png, file, 0, image.pixels.data(), image.width * 3, nullptr) != 0;
    // A failed write is the system's to explain; the library only says that it failed.
    std::string error = ok ? "" : std::ferror(file) ? std::strerror(errno) : png.message;
    png_image_free(&png);
    // Buffered bytes may reach the disk only here, so closing can still fail; an earlier error
    // keeps its text.
    if (std::fclose(file) != 0 && ok) error = std::strerror(errno);
    if (!error.empty()) std::remove(path.c_str());
    return error;
}

}  // namespace zeph
