// The two-layer picture the intro draws, through the BIOS, the ports and video memory: text in
// planes 0 and 1, stars in planes 2 and 3, the palette deciding what shows where they overlap.
#include <gtest/gtest.h>

#include "platform/bios/video_bios.h"
#include "platform/vga/vga_render.h"
#include "tests/platform/vga/vga_fixture.h"

namespace zeph {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

class PlanarLayers : public VgaFixture, public ::testing::Test {
  protected:
    VideoBios bios{vga, VideoBios::Adapter::vga};

    void SetUp() override {
        bios.set_mode(0x0D);
        inportb(0x3DA);
        for (int n = 15; n >= 1; --n) {
            outportb(0x3C0, n);
            outportb(0x3C0, n);
        }
        outportb(0x3C0, 0x30);
        outportb(0x3C0, 0x01);
        const Rgb6 colours[] = {{0, 0, 0},    {0, 0, 0}, {0, 0, 0}, {63, 32, 63},
                                {16, 16, 16}, {0, 0, 0}, {0, 0, 0}, {63, 0, 32}};
        for (int entry = 0; entry < 8; ++entry) {
            outportb(0x3C8, entry);
            outportb(0x3C9, colours[entry].r);
            outportb(0x3C9, colours[entry].g);
            outportb(0x3C9, colours[entry].b);
        }
    }
    void draw_star(std::uint16_t offset, int pixel) {
        seq(2, 0x0C);
        gc(3, 0x00);
        gc(5, 0x02);
        gc(8, 0x80 >> pixel);
        video_read(offset);
        video_write(offset, 4);
    }
    void draw_text(std::uint16_t offset, std::uint8_t bits) {
        seq(2, 0x03);
        gc(1, 0x00);
        gc(5, 0x00);
        gc(8, 0xFF);
        video_write(offset, bits);
    }
    static Rgb shown(Rgb6 c) { return {dac_to_8bit(c.r), dac_to_8bit(c.g), dac_to_8bit(c.b)}; }
    static Rgb pixel(const RgbImage& image, int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(PlanarLayers, TextStandsInFrontOfTheStarsAndStarsShowInItsGaps) {
    draw_star(0, 2);      // star at (2, 0), under the text
    draw_star(40, 5);     // star at (5, 1), in a gap of the text
    draw_text(0, 0xE0);   // text pixels 0-2 of row 0
    draw_text(40, 0xE0);  // text pixels 0-2 of row 1
    draw_star(0, 6);      // a later star keeps the text of its byte
    RgbImage image = render_graphics(vga);
    EXPECT_EQ(pixel(image, 0, 0), shown({63, 32, 63}));
    EXPECT_EQ(pixel(image, 2, 0), shown({63, 0, 32}));
    EXPECT_EQ(pixel(image, 6, 0), shown({16, 16, 16}));
    EXPECT_EQ(pixel(image, 5, 1), shown({16, 16, 16}));
    EXPECT_EQ(pixel(image, 4, 1), shown({0, 0, 0}));
    EXPECT_EQ(pixel(image, 1, 1), shown({63, 32, 63}));
}

TEST_F(PlanarLayers, ErasingAStarByteLeavesTheText) {
    draw_text(0, 0xFF);
    draw_star(0, 3);
    gc(8, 0xFF);
    video_write(0, 0);  // write mode 2, colour 0, planes 2 and 3
    RgbImage image = render_graphics(vga);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(image, x, 0), shown({63, 32, 63})) << x;
}

}  // namespace
}  // namespace zeph
