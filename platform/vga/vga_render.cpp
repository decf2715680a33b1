/*
 * Draws the current picture from the VGA's state without changing any registers. The sixteen
 * attribute colours are resolved through the DAC once, and then each pixel's plane bits pick one
 * of them.
 */
#include "platform/vga/vga_render.h"

namespace zeph {

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int bytes_per_row = width / 8;

std::uint8_t dac_index(const Vga& vga, std::uint8_t palette_value) {
    std::uint8_t select = vga.attribute(0x14);
    std::uint8_t index = palette_value & 0x3F;
    // With bit 7 of attribute 10h set, bits 4 and 5 come from the select register instead of the
    // palette. Palette 0x3A with select 0x06 gives 0x2A, and the next step makes it 0x6A.
    if (vga.attribute(0x10) & 0x80) index = (index & 0x0F) | (select & 0x03) << 4;
    index |= (select & 0x0C) << 4;
    return index & vga.pel_mask();
}

}  // namespace

RgbImage render_graphics(const Vga& vga) {
    std::array<std::array<std::uint8_t, 3>, 16> colours;
    for (int c = 0; c < 16; ++c) {
        Rgb6 rgb = vga.dac(dac_index(vga, vga.attribute(c)));
        colours[c] = {dac_to_8bit(rgb.r), dac_to_8bit(rgb.g), dac_to_8bit(rgb.b)};
    }
    RgbImage image(width, height);
    bool screen_off = vga.sequencer(1) & 0x20;
    if (!vga.display_enabled() || screen_off) {
        // Screen-off wins over the overscan colour and gives black.
        Rgb6 rgb = screen_off ? Rgb6{} : vga.dac(dac_index(vga, vga.attribute(0x11)));
        for (int i = 0; i < width * height; ++i) {
            image.pixels[i * 3] = dac_to_8bit(rgb.r);
            image.pixels[i * 3 + 1] = dac_to_8bit(rgb.g);
            image.pixels[i * 3 + 2] = dac_to_8bit(rgb.b);
        }
        return image;
    }
    std::uint8_t plane_enable = vga.attribute(0x12) & 0x0F;
    std::uint16_t start = vga.displayed_start();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The CRTC counts in 16 bits, so a page near the top of the planes wraps to 0.
            auto offset = static_cast<std::uint16_t>(start + y * bytes_per_row + x / 8);
            int bit = 7 - x % 8;
            int colour = 0;
            // Plane p supplies bit p of the colour. Pixel 10 of a row is bit 5 of the row's second
            // byte.
            for (int p = 0; p < 4; ++p) colour |= (vga.plane(p, offset) >> bit & 1) << p;
            // A disabled plane counts as 0, whatever its memory holds.
            const auto& rgb = colours[colour & plane_enable];
            std::uint8_t* out = image.at(x, y);
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
        }
    }
    return image;
}

}  // namespace zeph
