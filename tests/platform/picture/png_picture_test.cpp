/*
 * Writes pictures with write_png and checks the files from outside, by decoding them with libpng
 * itself. An empty string from write_png means success, other text is the reason for a failure,
 * and a failed call must leave no file behind.
 */
#include "platform/picture/png_picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;

class PngPicture : public ::testing::Test {
  protected:
    testing::TempDir dir;

    // Reads a PNG back with libpng, as RGB.
    static RgbImage read_back(const fs::path& path) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        // libpng wants a zeroed struct with its version set before the first call. The output
        // format is chosen between begin and finish; a failure in either gives an empty image,
        // which the size checks catch.
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
        png.format = PNG_FORMAT_RGB;
        RgbImage image(png.width, png.height);
        if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) return {};
        return image;
    }
};

TEST_F(PngPicture, WritesPixelsThatLibpngReadsBackTheSame) {
    RgbImage image(5, 3);
    // 45 bytes, all different, since 17 shares no factor with 256: 15 gives 255 and 16 wraps to
    // 16.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i * 17 % 256;
    fs::path path = dir / "picture.png";
    EXPECT_EQ(write_png(path, image), "");
    RgbImage back = read_back(path);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(PngPicture, ReportsAPathItCannotWrite) {
    fs::path path = dir / "missing" / "picture.png";
    EXPECT_EQ(write_png(path, RgbImage(2, 2)), "No such file or directory");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PngPicture, RefusesAnImageWithoutPixels) {
    fs::path path = dir / "empty.png";
    EXPECT_NE(write_png(path, RgbImage()), "");
    RgbImage wrong(4, 4);
    // Leaves 47 bytes where 4 * 4 pixels need 48.
    wrong.pixels.pop_back();
    EXPECT_NE(write_png(path, wrong), "");
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace zeph
