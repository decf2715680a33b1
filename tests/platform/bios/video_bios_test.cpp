/*
 * Sets video modes through the BIOS calls and checks what they leave in the VGA's registers,
 * palette and memory, and what the mode hook is told. Several tests first put the card into
 * another state through ports and video memory, then set a mode and read the card back, directly
 * or as a rendered picture. The calls name no BIOS: they reach the one that an Active object has
 * put in force.
 */
#include "platform/bios/video_bios.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vga/vga_render.h"
#include "tests/platform/vga/vga_fixture.h"

namespace zeph {
namespace {

class VideoBiosTest : public VgaFixture, public ::testing::Test {
  protected:
    // The order matters: bios needs the vga of the fixture base, and active_bios needs bios.
    VideoBios bios{vga, VideoBios::Adapter::vga};
    Active<VideoBios> active_bios{bios};
};

TEST_F(VideoBiosTest, TheMachineStartsInColourTextMode) {
    EXPECT_EQ(video_get_mode().mode, 0x03);
    EXPECT_EQ(video_get_mode().columns, 80);
    EXPECT_FALSE(vga.graphics_mode());
    EXPECT_TRUE(vga.display_enabled());
}

TEST_F(VideoBiosTest, ModeSetClearsMemoryAndLoadsTheModesRegisters) {
    // With all four planes open to writing, the two bytes below land in each plane, at both ends
    // of its 64 KB.
    seq(2, 0x0F);
    video_write(0, 0x77);
    video_write(0xFFFF, 0x77);
    gc(5, 0x02);
    gc(8, 0x10);
    crtc(0x0C, 0x1F);
    inportb(0x3DA);
    outportb(0x3C0, 0x05);  // left in the data state
    video_set_mode(0x0D);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(vga.plane(p, 0), 0);
        EXPECT_EQ(vga.plane(p, 0xFFFF), 0);
    }
    EXPECT_EQ(vga.sequencer(2), 0x0F);
    EXPECT_EQ(vga.graphics(5), 0x00);
    EXPECT_EQ(vga.graphics(8), 0xFF);
    EXPECT_EQ(vga.displayed_start(), 0);
    EXPECT_TRUE(vga.graphics_mode());
    EXPECT_TRUE(vga.display_enabled());
    EXPECT_EQ(vga.attribute(0), 0x00);
    EXPECT_EQ(vga.attribute(9), 0x11);
    // Had the mode set left the flip-flop in the data state, 0x02 would be taken as data and 0x09
    // as an index, and attribute 2 would not become 0x09.
    outportb(0x3C0, 0x02);  // the flip-flop is at the index again
    outportb(0x3C0, 0x09);
    EXPECT_EQ(vga.attribute(2), 0x09);
    EXPECT_EQ(video_get_mode().mode, 0x0D);
    EXPECT_EQ(video_get_mode().columns, 40);
}

TEST_F(VideoBiosTest, Mode0DShowsThe16ColoursOfThePc) {
    video_set_mode(0x0D);
    // In write mode 2 the low four bits of the byte are a colour for all eight pixels, so byte 1
    // fills x = 8 to 15.
    gc(5, 0x02);
    video_write(0, 0x06);  // eight pixels of brown
    video_write(1, 0x0E);  // yellow
    video_write(2, 0x08);  // dark grey
    RgbImage image = render_graphics(vga);
    auto rgb = [&](int x) { return std::vector<int>(image.at(x, 0), image.at(x, 0) + 3); };
    EXPECT_EQ(rgb(0), (std::vector<int>{170, 85, 0}));
    EXPECT_EQ(rgb(8), (std::vector<int>{255, 255, 85}));
    EXPECT_EQ(rgb(16), (std::vector<int>{85, 85, 85}));
    EXPECT_EQ(rgb(24), (std::vector<int>{0, 0, 0}));
}

TEST_F(VideoBiosTest, TextModeLoadsTheTextPalette) {
    video_set_mode(0x0D);
    video_set_mode(0x03);
    EXPECT_FALSE(vga.graphics_mode());
    EXPECT_EQ(vga.attribute(6), 0x14);
    EXPECT_EQ(vga.dac(0x14), (Rgb6{42, 21, 0}));
    EXPECT_EQ(vga.dac(0x3F), (Rgb6{63, 63, 63}));
}

TEST_F(VideoBiosTest, Bit7KeepsVideoMemory) {
    video_write(5, 0x42);
    video_set_mode(0x8D);
    EXPECT_EQ(vga.plane(0, 5), 0x42);
    EXPECT_EQ(video_get_mode().mode, 0x8D);
}

TEST_F(VideoBiosTest, TheHookHearsEveryModeSet) {
    std::vector<std::pair<int, bool>> heard;
    bios.set_mode_hook([&](std::uint8_t mode, bool cleared) { heard.push_back({mode, cleared}); });
    video_set_mode(0x0D);
    video_set_mode(0x03);
    video_set_mode(0x83);
    // Bit 7 reaches the hook as cleared == false and is gone from the mode: 0x83 is heard as 0x03,
    // while video_get_mode keeps the bit.
    EXPECT_EQ(heard,
              (std::vector<std::pair<int, bool>>{{0x0D, true}, {0x03, true}, {0x03, false}}));
}

TEST_F(VideoBiosTest, AnUnknownModeChangesNothing) {
    bool heard = false;
    bios.set_mode_hook([&](std::uint8_t, bool) { heard = true; });
    video_write(5, 0x42);
    video_set_mode(0x13);
    EXPECT_FALSE(heard);
    EXPECT_EQ(video_get_mode().mode, 0x03);
    EXPECT_EQ(vga.plane(0, 5), 0x42);
}

TEST(VideoBiosState, OnlyAVgaAnswersTheFunctionalityQuery) {
    struct Case {
        VideoBios::Adapter adapter;
        std::uint16_t type;
        std::uint8_t al;
    };
    const Case cases[] = {{VideoBios::Adapter::vga, 0, 0x1B},
                          {VideoBios::Adapter::ega, 0, 0x00},
                          {VideoBios::Adapter::vga, 1, 0x00}};
    for (const Case& c : cases) {
        PortBus bus;
        VirtualClock clock;
        Vga vga(bus, clock);
        VideoBios bios(vga, c.adapter);
        Active<VideoBios> active(bios);
        std::array<std::uint8_t, 64> buffer;
        // A filler that no expected answer equals: it shows that a refused call left the buffer
        // alone, and the 0x00 expected at 0x3F shows that an answer reaches the last byte.
        buffer.fill(0xEE);
        EXPECT_EQ(video_functionality_state(c.type, buffer), c.al);
        if (c.al == 0x1B) {
            EXPECT_EQ(buffer[0x04], 0x03);  // the mode
            EXPECT_EQ(buffer[0x05], 80);    // columns
            EXPECT_EQ(buffer[0x25], 0x08);  // VGA, colour display
            EXPECT_EQ(buffer[0x3F], 0x00);
        } else {
            EXPECT_EQ(buffer[0x04], 0xEE) << "the buffer stays untouched";
        }
    }
}

}  // namespace
}  // namespace zeph
