#include "platform/vga/vga_render.h"

namespace zeph {

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int bytes_per_row = width / 8;

std::uint8_t dac_index(const Vga& vga, std::uint8_t palette_value) {
    std::uint8_t select = vga.attribute(0x14);
    std::uint8_t index = palette_value & 0x3F;
    if (vga.attribute(0x10) & 0x80) index = (index & 0x0F) | (select & 0x03) << 4;
    index |= (select & 0x0C) << 4;
    return index & vga.pel_mask();
}

std::array<std::uint8_t, 3> to_8bit(Rgb6 c) {
    return {dac_to_8bit(c.r), dac_to_8bit(c.g), dac_to_8bit(c.b)};
}

}  // namespace

void render_indexed(const Vga& vga, IndexedImage& image) {
    image.width = width;
    image.height = height;
    image.pixels.resize(width * height);
    bool screen_off = vga.sequencer(1) & 0x20;
    if (!vga.display_enabled() || screen_off) {
        Rgb6 rgb = screen_off ? Rgb6{} : vga.dac(dac_index(vga, vga.attribute(0x11)));
        image.palette.fill(to_8bit(rgb));
        std::fill(image.pixels.begin(), image.pixels.end(), 0);
        return;
    }
    for (int c = 0; c < 16; ++c)
        image.palette[c] = to_8bit(vga.dac(dac_index(vga, vga.attribute(c))));
    // Each plane byte spread into eight 4-bit lanes, leftmost pixel in the top lane, so that
    // a byte column's eight colour numbers come from four lookups.
    static const auto spread = [] {
        std::array<std::array<std::uint32_t, 256>, 4> t{};
        for (int p = 0; p < 4; ++p)
            for (int v = 0; v < 256; ++v)
                for (int bit = 0; bit < 8; ++bit)
                    if (v >> bit & 1) t[p][v] |= std::uint32_t{1} << (bit * 4 + p);
        return t;
    }();
    const std::uint32_t plane_enable = vga.attribute(0x12) & 0x0F;
    const std::uint16_t start = vga.displayed_start();
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int column = 0; column < bytes_per_row; ++column) {
            // The CRTC counts in 16 bits, so a page near the top of the planes wraps to 0.
            auto offset = static_cast<std::uint16_t>(start + y * bytes_per_row + column);
            std::uint32_t lanes = spread[0][vga.plane(0, offset)] |
                                  spread[1][vga.plane(1, offset)] |
                                  spread[2][vga.plane(2, offset)] | spread[3][vga.plane(3, offset)];
            for (int bit = 7; bit >= 0; --bit) *out++ = lanes >> (bit * 4) & plane_enable;
        }
    }
}

RgbImage render_graphics(const Vga& vga) {
    IndexedImage indexed;
    render_indexed(vga, indexed);
    RgbImage image(width, height);
    std::uint8_t* out = image.pixels.data();
    for (std::uint8_t colour : indexed.pixels) {
        for (std::uint8_t v : indexed.palette[colour]) *out++ = v;
    }
    return image;
}

}  // namespace zeph
