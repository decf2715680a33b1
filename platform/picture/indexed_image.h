#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace zeph {

// A picture of a 16-colour mode: a colour number (0-15) a pixel, row after row, and the RGB
// value each number shows as. A quarter of an RgbImage's memory, for displays that redraw
// every frame.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::array<std::array<std::uint8_t, 3>, 16> palette{};

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace zeph
