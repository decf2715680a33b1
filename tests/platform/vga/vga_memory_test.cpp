/*
 * Checks how the emulated VGA's registers steer bytes between the CPU and the four memory planes.
 * A test sets registers through ports, calls video_write or video_read at an offset, and compares
 * plane bytes. Reads count for their side effect too: video_read loads one latch byte per plane,
 * and a later write mixes those latches in. Where the latches matter, the read therefore has to
 * come before the write.
 */
#include <gtest/gtest.h>

#include "tests/platform/vga/vga_fixture.h"

namespace zeph {
namespace {

using Planes = std::array<std::uint8_t, 4>;

class VgaMemory : public VgaFixture, public ::testing::Test {};

TEST_F(VgaMemory, MapMaskChoosesThePlanesAWriteReaches) {
    seq(2, 0x05);
    video_write(10, 0xA5);
    EXPECT_EQ(planes_at(10), (Planes{0xA5, 0x00, 0xA5, 0x00}));
}

TEST_F(VgaMemory, ReadMapSelectChoosesThePlaneARead) {
    fill(7, 0x11, 0x22, 0x33, 0x44);
    for (int p = 0; p < 4; ++p) {
        gc(4, p);
        EXPECT_EQ(video_read(7), 0x11 * (p + 1));
    }
}

TEST_F(VgaMemory, BitMaskKeepsTheLatchedBits) {
    fill(0, 0xF0, 0xF0, 0xF0, 0xF0);
    video_read(0);
    gc(8, 0x3C);
    // Under the mask's set bits the data counts, elsewhere the latch: (0x0F & 0x3C) | (0xF0 &
    // 0xC3) = 0x0C | 0xC0 = 0xCC.
    video_write(0, 0x0F);
    EXPECT_EQ(planes_at(0), (Planes{0xCC, 0xCC, 0xCC, 0xCC}));
}

TEST_F(VgaMemory, ReadThenWriteWithAnEmptyBitMaskCopiesAllFourPlanes) {
    fill(100, 0x12, 0x34, 0x56, 0x78);
    video_read(100);
    gc(8, 0x00);
    video_write(200, 0xFF);
    EXPECT_EQ(planes_at(200), (Planes{0x12, 0x34, 0x56, 0x78}));
}

TEST_F(VgaMemory, WriteMode1CopiesTheLatches) {
    fill(100, 0x12, 0x34, 0x56, 0x78);
    video_read(100);
    gc(5, 0x01);
    video_write(300, 0x00);
    EXPECT_EQ(planes_at(300), (Planes{0x12, 0x34, 0x56, 0x78}));
}

TEST_F(VgaMemory, SetResetFillsTheEnabledPlanesFromItsBits) {
    gc(0, 0x05);  // planes 0 and 2 set, 1 and 3 clear
    gc(1, 0x03);  // ... but only planes 0 and 1 take set/reset
    // Plane 2 has its bit set in register 0 but is not enabled, so it takes the data byte like
    // plane 3.
    video_write(0, 0x5A);
    EXPECT_EQ(planes_at(0), (Planes{0xFF, 0x00, 0x5A, 0x5A}));
}

TEST_F(VgaMemory, RotateAndLogicalFunctionCombineDataWithTheLatches) {
    struct Case {
        std::uint8_t gc3, expected;
    };
    // Latches 0xF0, data 0x3C; rotated right by one: 0x1E.
    const Case cases[] = {{0x00, 0x3C}, {0x08, 0x30}, {0x10, 0xFC},
                          {0x18, 0xCC}, {0x01, 0x1E}, {0x19, 0xEE}};
    // Bits 3-4 pick the function and the low bits the rotation, which comes first: 0x19 gives 0x1E
    // ^ 0xF0 = 0xEE.
    for (const Case& c : cases) {
        fill(0, 0xF0, 0xF0, 0xF0, 0xF0);
        video_read(0);
        gc(3, c.gc3);
        video_write(0, 0x3C);
        gc(3, 0x00);
        EXPECT_EQ(vga.plane(0, 0), c.expected) << "register 3 = " << int(c.gc3);
    }
}

TEST_F(VgaMemory, WriteMode2PaintsTheMaskedPixelsInTheColourOfTheData) {
    fill(40, 0xFF, 0x00, 0xFF, 0x00);  // eight pixels of colour 5
    gc(5, 0x02);
    gc(8, 0x10);  // pixel 3
    video_read(40);
    // Colour 12 sets planes 2 and 3 at bit 4 and clears planes 0 and 1 there; the other seven bits
    // come from the latches.
    video_write(40, 0x0C);
    EXPECT_EQ(planes_at(40), (Planes{0xEF, 0x00, 0xFF, 0x10}));
}

TEST_F(VgaMemory, WriteMode2ChangesOnlyTheMappedPlanes) {
    // The stars' layer: planes 2 and 3 drawn, the text in planes 0 and 1 untouched.
    fill(0, 0xAA, 0xAA, 0x00, 0x00);
    seq(2, 0x0C);
    gc(5, 0x02);
    gc(8, 0xFF);
    video_write(0, 0x0F);
    EXPECT_EQ(planes_at(0), (Planes{0xAA, 0xAA, 0xFF, 0xFF}));
}

TEST_F(VgaMemory, WriteMode3MasksTheSetResetColourWithTheRotatedData) {
    fill(0, 0x00, 0x00, 0x00, 0x00);
    video_read(0);
    gc(0, 0x06);
    gc(5, 0x03);
    gc(8, 0xF0);
    // The effective mask is 0x3C & 0xF0 = 0x30, and colour 6 sets planes 1 and 2 under it.
    video_write(0, 0x3C);
    EXPECT_EQ(planes_at(0), (Planes{0x00, 0x30, 0x30, 0x00}));
}

TEST_F(VgaMemory, ReadMode1ComparesEachPixelWithTheCompareColour) {
    fill(0, 0xF0, 0x0F, 0xFF, 0x00);  // pixels 0-3 colour 5, pixels 4-7 colour 6
    gc(5, 0x08);
    gc(2, 0x05);
    gc(7, 0x0F);
    EXPECT_EQ(video_read(0), 0xF0);
    gc(7, 0x04);  // only plane 2 counts: every pixel matches
    EXPECT_EQ(video_read(0), 0xFF);
}

}  // namespace
}  // namespace zeph
