#include "platform/speaker/pc_speaker.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeph {
namespace {

TEST(PcSpeaker, RecordsEachToneWithItsLength) {
    VirtualClock clock;
    PcSpeaker speaker(clock);
    clock.sleep_ms(10);
    speaker.sound(620);
    clock.sleep_ms(100);
    speaker.sound(600);  // a new tone ends the last
    clock.sleep_ms(50);
    speaker.nosound();
    speaker.nosound();
    ASSERT_EQ(speaker.tones().size(), 2u);
    EXPECT_EQ(speaker.tones()[0].hz, 620u);
    EXPECT_EQ(speaker.tones()[0].start_ms, 10u);
    EXPECT_EQ(speaker.tones()[0].length_ms, 100u);
    EXPECT_EQ(speaker.tones()[1].length_ms, 50u);
    EXPECT_FALSE(speaker.sounding());
}

TEST(PcSpeaker, AToneNobodyHearsCallsTheStandInOnce) {
    VirtualClock clock;
    PcSpeaker speaker(clock);
    int rings = 0;
    speaker.set_unheard_hook([&] { ++rings; });
    speaker.sound(440);
    speaker.sound(880);  // the same tone goes on: one ring
    speaker.nosound();
    speaker.sound(440);
    EXPECT_EQ(rings, 2);
    speaker.nosound();
    speaker.start_sound(44100);  // an output plays it now: no ring
    speaker.sound(440);
    EXPECT_EQ(rings, 2);
}

TEST(PcSpeaker, ASquareWaveFromTheSampleOfTheChange) {
    VirtualClock clock;
    PcSpeaker speaker(clock);
    speaker.start_sound(1000);
    clock.sleep_ms(4);
    speaker.sound(250);  // four samples a cycle at 1000 Hz (divisor 4772 gives 250.03 Hz)
    clock.sleep_ms(8);
    speaker.nosound();
    std::vector<std::int32_t> out(16, 1);
    speaker.mix(out.data(), 0, out.size());
    const int L = PcSpeaker::level;
    EXPECT_EQ(out, (std::vector<std::int32_t>{1, 1, 1, 1, L + 1, L + 1, -L + 1, -L + 1, L + 1,
                                              L + 1, -L + 1, -L + 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace zeph
