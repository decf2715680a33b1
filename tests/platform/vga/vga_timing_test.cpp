/*
 * Checks what the emulated VGA derives from the clock: the retrace bits of port 0x3DA, the frame
 * number and the moment a new start address is shown. A test moves the clock to a chosen
 * microsecond and then looks at the device. A start address written through the CRTC ports stays
 * pending until the next retrace begins, so the order of writes and clock steps decides the
 * result.
 */
#include <gtest/gtest.h>

#include "tests/platform/vga/vga_fixture.h"

namespace zeph {
namespace {

class VgaTiming : public VgaFixture, public ::testing::Test {
  protected:
    bool retrace_at(std::uint64_t us) {
        clock.sleep_until_us(us);
        return inportb(0x3DA) & 0x08;
    }
    void set_start(std::uint16_t start) {
        crtc(0x0C, start >> 8);
        crtc(0x0D, start & 0xFF);
    }
    // The intro's wait: retrace on, then off.
    void wait_retrace() {
        // The loops end because the clock moves on while they poll. Called during a retrace, the
        // first loop falls through and the wait ends with that same retrace.
        while (!(inportb(0x3DA) & 0x08)) {
        }
        while (inportb(0x3DA) & 0x08) {
        }
    }
};

TEST_F(VgaTiming, RetraceTakesTheFirstTenthOfEach70thOfASecond) {
    struct Case {
        std::uint64_t us;
        bool retrace;
    };
    // Frame n starts at n × 14285.7 µs; its retrace lasts 1428.6 µs.
    const Case cases[] = {{0, true},         {1428, true},         {1429, false},  {14285, false},
                          {14286, true},     {15714, true},        {15715, false}, {999'999, false},
                          {1'000'000, true}, {3'600'000'000, true}};
    // An hour is frame 252000 exactly: a frame length rounded to 14286 µs would have drifted out
    // of the retrace by then.
    for (const Case& c : cases) EXPECT_EQ(retrace_at(c.us), c.retrace) << c.us << " us";
}

TEST_F(VgaTiming, PollingForTheRetraceRuns70FramesASecond) {
    // Starting between retraces in frame 0 makes the first wait catch frame 1 and the seventieth
    // frame 70.
    clock.sleep_until_us(5000);
    for (int i = 0; i < 70; ++i) wait_retrace();
    // Each wait ends just after the retrace of its frame: frame 70 begins at 1 s.
    EXPECT_GE(clock.now_us(), 1'001'428u);
    EXPECT_LE(clock.now_us(), 1'001'432u);
    EXPECT_EQ(vga.frame_number(), 70u);
}

TEST_F(VgaTiming, InputStatusShowsDisplayDisabledDuringTheRetrace) {
    EXPECT_EQ(inportb(0x3DA), 0x09);
    clock.sleep_until_us(5000);
    EXPECT_EQ(inportb(0x3DA), 0x00);
}

TEST_F(VgaTiming, StartAddressIsTakenOverAtTheNextRetrace) {
    clock.sleep_until_us(2000);  // just after frame 0's retrace
    set_start(8000);
    EXPECT_EQ(vga.displayed_start(), 0);
    clock.sleep_until_us(14285);
    EXPECT_EQ(vga.displayed_start(), 0);
    clock.sleep_until_us(14286);
    EXPECT_EQ(vga.displayed_start(), 8000);
}

TEST_F(VgaTiming, OnlyTheValueStandingAtTheRetraceIsShown) {
    clock.sleep_until_us(2000);
    set_start(8000);
    set_start(4000);
    clock.sleep_until_us(20'000);
    EXPECT_EQ(vga.displayed_start(), 4000);
}

TEST_F(VgaTiming, ARetraceNobodyWatchedStillTookTheStartAddressOver) {
    clock.sleep_until_us(2000);
    set_start(8000);
    clock.sleep_until_us(3 * 14286);  // two retraces pass without an access
    // At 42858 µs frame 3's retrace has just begun, so 8000 is already taken over and this 0 waits
    // for frame 4.
    set_start(0);
    EXPECT_EQ(vga.displayed_start(), 8000);
    clock.sleep_until_us(4 * 14286);
    EXPECT_EQ(vga.displayed_start(), 0);
}

TEST_F(VgaTiming, GenerationMovesWithEveryChangeOfThePicture) {
    std::uint64_t g = vga.generation();
    EXPECT_EQ(vga.generation(), g);
    video_write(0, 1);
    EXPECT_GT(vga.generation(), g);
    g = vga.generation();
    outportb(0x3C8, 0);
    for (int i = 0; i < 3; ++i) outportb(0x3C9, 9);
    EXPECT_GT(vga.generation(), g);
    clock.sleep_until_us(2000);
    set_start(8000);
    // Taken after the register writes, so the later growth comes from the retrace at 14286 µs.
    g = vga.generation();
    clock.sleep_until_us(15'000);
    EXPECT_GT(vga.generation(), g);  // the new page is shown
}

}  // namespace
}  // namespace zeph
