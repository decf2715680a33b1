/*
 * Drives an emulated FM sound card through its I/O ports, as a program would, and checks its
 * timers, status byte, write log and sound. In the fixture, write() selects a register at 0x388
 * and sends the value to 0x389, while status() reads 0x388. Time comes from a virtual clock that
 * moves on sleeps and port accesses, so results do not depend on the host's speed.
 */
#include "platform/fm/fm_card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/active.h"

namespace zeph {
namespace {

struct CardFixture : ::testing::Test {
    VirtualClock clock;
    PortBus bus;
    // The free port functions take no bus argument, so this makes the fixture's bus the one they
    // reach.
    Active<PortBus> active{bus};
    FmCard card{bus, clock};

    void write(std::uint8_t reg, std::uint8_t value) {
        outportb(0x388, reg);
        outportb(0x389, value);
    }
    std::uint8_t status() { return inportb(0x388); }
};

TEST_F(CardFixture, TimerOneSetsItsFlagsAfterItsTicks) {
    write(0x04, 0x60);
    write(0x04, 0x80);
    EXPECT_EQ(status() & 0xE0, 0x00);
    write(0x02, 0xFE);  // two ticks: 160 us
    write(0x04, 0x21);
    clock.sleep_until_us(clock.now_us() + 150);
    EXPECT_EQ(status() & 0xE0, 0x00);
    clock.sleep_until_us(clock.now_us() + 20);
    EXPECT_EQ(status() & 0xE0, 0xC0);
    write(0x04, 0x80);  // IRQ reset clears the flags
    EXPECT_EQ(status() & 0xE0, 0x00);
    // About 170 us have passed since the start, so 160 more reach about 330, beyond the second
    // overflow at 320.
    clock.sleep_until_us(clock.now_us() + 160);  // still running: overflows again
    EXPECT_EQ(status() & 0xE0, 0xC0);
}

TEST_F(CardFixture, TimerTwoCountsInItsLongerTicksAndMaskedTimersStayQuiet) {
    write(0x04, 0x80);
    // One tick of 320 us: still quiet after 300, flagged after 330.
    write(0x03, 0xFF);
    write(0x04, 0x42);  // start timer 2, mask timer 1
    clock.sleep_until_us(clock.now_us() + 300);
    EXPECT_EQ(status() & 0xE0, 0x00);
    clock.sleep_until_us(clock.now_us() + 30);
    EXPECT_EQ(status() & 0xE0, 0xA0);
    write(0x04, 0x80);
    write(0x02, 0xFF);
    // 0x61 is the start bit 0x01 with both mask bits, 0x40 and 0x20. In 1000 us the 80 us timer
    // overflows twelve times and none of them shows.
    write(0x04, 0x61);  // timer 1 runs but is masked
    clock.sleep_until_us(clock.now_us() + 1000);
    EXPECT_EQ(status() & 0xE0, 0x00);
}

TEST_F(CardFixture, StatusReadsTakeBusTimeSoThatCountedReadsMeasureTheTimer) {
    write(0x04, 0x80);
    write(0x02, 0xFF);
    write(0x04, 0x21);
    // The clock stands still; 120 reads at 0.7 us pass the 80 us of one tick.
    std::uint8_t s = 0;
    for (int i = 0; i < 120 && (s & 0xE0) == 0; ++i) s = status();
    EXPECT_EQ(s & 0xE0, 0xC0);
    EXPECT_EQ(s & 0x1F, 0x06);  // the low bits of an OPL2
}

TEST_F(CardFixture, LogsDataWritesWithTheirTimeAndKeepsTheRegisterFile) {
    card.set_logging(true);
    clock.sleep_until_us(500);
    write(0xA0, 0x41);
    write(0xB0, 0x32);
    ASSERT_EQ(card.log().size(), 2u);
    EXPECT_EQ(card.log()[0].reg, 0xA0);
    EXPECT_EQ(card.log()[0].value, 0x41);
    EXPECT_GE(card.log()[0].time_ns, 500'000u);
    // The test does not move the clock between the two writes, so the later time comes from the
    // port accesses themselves.
    EXPECT_GT(card.log()[1].time_ns, card.log()[0].time_ns);
    EXPECT_EQ(card.reg(0xB0), 0x32);
    EXPECT_EQ(inportb(0x389), 0xFF);  // write-only
}

TEST(FmCardPorts, AnsweredWhileTheCardLivesAndFloatingWithout) {
    VirtualClock clock;
    PortBus bus;
    Active<PortBus> active(bus);
    EXPECT_EQ(inportb(0x388), 0xFF);
    auto card = std::make_unique<FmCard>(bus, clock);
    EXPECT_EQ(inportb(0x388), 0x06);
    card.reset();
    EXPECT_EQ(inportb(0x388), 0xFF);
}

// A tone lands on the sample of the write that keyed it on, however the output pulls.
TEST_F(CardFixture, SoundStartsAtTheSampleOfTheKeyOnWrite) {
    constexpr int rate = 44100;
    card.start_sound(rate);
    write(0x20, 0x01);
    write(0x23, 0x01);
    write(0x40, 0x3F);
    write(0x43, 0x00);
    write(0x63, 0xF0);
    write(0x83, 0x0F);
    write(0xA0, 0x44);
    clock.sleep_until_us(100'000);  // key on at 0.1 s
    write(0xB0, 0x32);
    clock.sleep_until_us(200'000);
    std::vector<std::int32_t> out(rate / 5, 0);
    // Each pull takes 4410 of the 8820 samples, and key on at 0.1 s is sample 4410, so the tone
    // begins about where the second pull does.
    card.mix(out.data(), 0, out.size() / 2);
    card.mix(out.data() + out.size() / 2, out.size() / 2, out.size() / 2);
    std::size_t first_sound = 0;
    while (first_sound < out.size() && out[first_sound] == 0) ++first_sound;
    EXPECT_NEAR(static_cast<double>(first_sound), rate / 10.0, 30.0);
    std::int32_t peak = 0;
    for (auto v : out) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 1000);
}

}  // namespace
}  // namespace zeph
