/*
 * Checks the path from plane bytes to a 320 by 200 RGB image. Four plane bits make a colour, the
 * palette register of that number names a DAC entry, and its six-bit components are widened to
 * eight. SetUp gives the sixteen colours different DAC entries with different values, so a skipped
 * or wrong step changes the pixel.
 */
#include "platform/vga/vga_render.h"

#include <gtest/gtest.h>

#include "tests/platform/vga/vga_fixture.h"

namespace zeph {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

class VgaRender : public VgaFixture, public ::testing::Test {
  protected:
    // Palette register n → DAC entry 16 + n, display on, graphics; DAC 16 + n a colour of n.
    void SetUp() override {
        inportb(0x3DA);
        for (int n = 0; n < 16; ++n) {
            // An index below 16 has bit 5 clear, which keeps the palette writable; turning the
            // display on first would lock out these writes.
            outportb(0x3C0, n);
            outportb(0x3C0, 16 + n);
        }
        outportb(0x3C0, 0x30);
        outportb(0x3C0, 0x01);
        outportb(0x3C8, 16);
        for (int n = 0; n < 16; ++n) {
            outportb(0x3C9, n * 4);
            outportb(0x3C9, 63 - n);
            outportb(0x3C9, n == 15 ? 63 : 0);
        }
    }
    static Rgb expected(int n) {
        return {dac_to_8bit(n * 4), dac_to_8bit(63 - n), dac_to_8bit(n == 15 ? 63 : 0)};
    }
    static Rgb pixel(const RgbImage& image, int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(VgaRender, EachPixelGoesThroughThePaletteAndTheDac) {
    fill(0, 0x80, 0x00, 0x00, 0x00);             // pixel (0,0) colour 1
    fill(39, 0x01, 0x01, 0x01, 0x01);            // pixel (319,0) colour 15
    // Byte 7961 is the second of row 199, pixels 8-15; 0x10 is the fourth from the left, pixel 11,
    // and planes 2 and 3 make 4 + 8 = 12.
    fill(40 * 199 + 1, 0x00, 0x00, 0x10, 0x10);  // pixel (11,199) colour 12
    RgbImage image = render_graphics(vga);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(pixel(image, 0, 0), expected(1));
    EXPECT_EQ(pixel(image, 1, 0), expected(0));
    EXPECT_EQ(pixel(image, 319, 0), expected(15));
    EXPECT_EQ(pixel(image, 11, 199), expected(12));
    EXPECT_EQ(pixel(image, 10, 199), expected(0));
    EXPECT_EQ(pixel(image, 0, 1), expected(0));
}

TEST_F(VgaRender, ShowsThePageAtTheDisplayedStartAddress) {
    fill(8000, 0xFF, 0x00, 0x00, 0x00);
    EXPECT_EQ(pixel(render_graphics(vga), 0, 0), expected(0));
    crtc(0x0C, 8000 >> 8);
    crtc(0x0D, 8000 & 0xFF);
    // The new start waits for a retrace; the next begins at about 14286 µs, well before 20000.
    clock.sleep_until_us(20'000);
    EXPECT_EQ(pixel(render_graphics(vga), 7, 0), expected(1));
}

TEST_F(VgaRender, DacComponentsSpanTheFullEightBits) {
    EXPECT_EQ(dac_to_8bit(0), 0);
    EXPECT_EQ(dac_to_8bit(21), 85);
    EXPECT_EQ(dac_to_8bit(42), 170);
    EXPECT_EQ(dac_to_8bit(63), 255);
}

TEST_F(VgaRender, ABlankedDisplayShowsTheOverscanColour) {
    fill(0, 0xFF, 0xFF, 0xFF, 0xFF);
    vga.set_dac(2, Rgb6{8, 61, 0});
    inportb(0x3DA);
    outportb(0x3C0, 0x11);  // overscan register, palette address source clear
    // The overscan value names DAC entry 2 directly; palette register 2 would lead to entry 18.
    outportb(0x3C0, 0x02);
    RgbImage image = render_graphics(vga);
    EXPECT_EQ(pixel(image, 0, 0), (Rgb{dac_to_8bit(8), dac_to_8bit(61), 0}));
    EXPECT_EQ(pixel(image, 319, 199), (Rgb{dac_to_8bit(8), dac_to_8bit(61), 0}));
}

}  // namespace
}  // namespace zeph
