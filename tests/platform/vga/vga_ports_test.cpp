/*
 * Checks the port protocol of the emulated VGA, where one port serves many registers and the
 * device remembers which is next. The DAC ports count components and step to the next entry after
 * three. The attribute port takes an index and its data in turn, so a test reads 0x3DA first to
 * start on an index. Results are compared with the device's own state or read back through the
 * ports.
 */
#include <gtest/gtest.h>

#include "tests/platform/vga/vga_fixture.h"

namespace zeph {
namespace {

class VgaPorts : public VgaFixture, public ::testing::Test {};

TEST_F(VgaPorts, DacWritesThreeComponentsAnEntryAndMovesOn) {
    outportb(0x3C8, 5);
    for (std::uint8_t v : {1, 2, 3, 4, 5, 0xFF}) outportb(0x3C9, v);
    EXPECT_EQ(vga.dac(5), (Rgb6{1, 2, 3}));
    EXPECT_EQ(vga.dac(6), (Rgb6{4, 5, 63}));  // six bits a component
    // Six bytes filled entries 5 and 6, so the index has moved on from 5 to 7.
    EXPECT_EQ(inportb(0x3C8), 7);
}

TEST_F(VgaPorts, DacReadsThreeComponentsAnEntryAndMovesOn) {
    vga.set_dac(255, Rgb6{10, 20, 30});
    vga.set_dac(0, Rgb6{40, 50, 60});
    // Starting at the last entry shows the read index wrapping from 255 to 0.
    outportb(0x3C7, 255);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(inportb(0x3C9));
    EXPECT_EQ(got, (std::vector<int>{10, 20, 30, 40, 50, 60}));
}

TEST_F(VgaPorts, DacWriteIndexRestartsAnEntry) {
    outportb(0x3C8, 9);
    outportb(0x3C9, 7);
    outportb(0x3C8, 9);  // the lone red is dropped
    for (std::uint8_t v : {1, 2, 3}) outportb(0x3C9, v);
    EXPECT_EQ(vga.dac(9), (Rgb6{1, 2, 3}));
}

TEST_F(VgaPorts, AttributePortAlternatesIndexAndData) {
    inportb(0x3DA);
    outportb(0x3C0, 0x02);
    outportb(0x3C0, 0x3F);
    outportb(0x3C0, 0x03);
    outportb(0x3C0, 0x2A);
    EXPECT_EQ(vga.attribute(2), 0x3F);
    EXPECT_EQ(vga.attribute(3), 0x2A);
}

TEST_F(VgaPorts, ReadingInputStatus1PutsTheAttributePortBackToIndex) {
    inportb(0x3DA);
    outportb(0x3C0, 0x01);  // an index, left without its data
    inportb(0x3DA);
    outportb(0x3C0, 0x04);  // so this is an index again, not the data of register 1
    outportb(0x3C0, 0x15);
    EXPECT_EQ(vga.attribute(1), 0x00);
    EXPECT_EQ(vga.attribute(4), 0x15);
}

TEST_F(VgaPorts, PaletteAddressSourceBitTurnsTheDisplayOnAndLocksThePalette) {
    inportb(0x3DA);
    // Bit 5 of this index byte is clear, which turns the display off and leaves the palette
    // registers writable.
    outportb(0x3C0, 0x07);
    EXPECT_FALSE(vga.display_enabled());
    outportb(0x3C0, 0x07);
    EXPECT_EQ(vga.attribute(7), 0x07);
    outportb(0x3C0, 0x30);  // mode control, display on
    outportb(0x3C0, 0x01);
    EXPECT_TRUE(vga.display_enabled());
    EXPECT_TRUE(vga.graphics_mode());
    EXPECT_EQ(inportb(0x3C0), 0x30);
    // 0x27 is register 7 with bit 5 still set, so the 0x3F that follows is ignored.
    outportb(0x3C0, 0x27);  // a palette register while the display reads the palette
    outportb(0x3C0, 0x3F);
    EXPECT_EQ(vga.attribute(7), 0x07);
}

TEST_F(VgaPorts, IndexedRegistersReadBack) {
    seq(2, 0x0C);
    gc(5, 0x02);
    crtc(0x0C, 0x1F);
    outportb(0x3C4, 2);
    outportb(0x3CE, 5);
    outportb(0x3D4, 0x0C);
    EXPECT_EQ(inportb(0x3C5), 0x0C);
    EXPECT_EQ(inportb(0x3CF), 0x02);
    EXPECT_EQ(inportb(0x3D5), 0x1F);
}

TEST_F(VgaPorts, TheDevicesPortsAreFreedWithIt) {
    PortBus other;
    // From here inportb reaches `other`, where a port without a device reads 0xFF.
    Active<PortBus> on_other(other);
    {
        Vga scoped(other, clock);
        EXPECT_NE(inportb(0x3DA), 0xFF);
    }
    EXPECT_EQ(inportb(0x3DA), 0xFF);
    EXPECT_EQ(inportb(0x3C9), 0xFF);
}

}  // namespace
}  // namespace zeph
