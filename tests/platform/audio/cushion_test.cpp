#include "platform/audio/cushion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zeph {
namespace {

constexpr int rate = 44100;

// A device that plays in real time: every period (512 samples, as SDL's device is opened) it
// takes a period's worth from its queue. What the queue lacks then is a hole of silence.
class Device final : public DeviceQueue {
  public:
    static constexpr std::size_t period = 512;

    // The device's first pull at first_pull_us of the wall clock.
    explicit Device(std::uint64_t first_pull_us) : first_pull_us_(first_pull_us) {}

    std::size_t queued() const override { return queued_; }
    void queue(const std::int16_t*, std::size_t count) override {
        queued_ += count;
        started_ = true;
    }
    void clear() override { queued_ = 0; }

    // Plays up to time_us of the wall clock.
    void run_until(std::uint64_t time_us) {
        while (first_pull_us_ + pulls_ * period * 1'000'000 / rate <= time_us) {
            const std::size_t taken = std::min(queued_, period);
            if (started_) missing_ += period - taken;
            queued_ -= taken;
            ++pulls_;
        }
    }
    std::size_t missing() const { return missing_; }

  private:
    std::uint64_t first_pull_us_;
    std::uint64_t pulls_ = 0;
    std::size_t queued_ = 0;
    std::size_t missing_ = 0;
    bool started_ = false;
};

// The program feeds what it rendered at each wait, every 20 ms (a delay's slices), except once
// when it is busy for stall_us more. Returns the samples the device missed while the program
// ran.
std::size_t missing_with_a_stall(std::uint64_t stall_us, std::uint64_t device_phase_us) {
    Device device(device_phase_us);
    Cushion cushion(device, rate);
    const std::vector<std::int16_t> sound(rate, 1000);
    std::uint64_t now = 0, rendered = 0;
    auto feed = [&] {
        device.run_until(now);
        const std::uint64_t end = now * rate / 1'000'000;
        cushion.play(sound.data(), end - rendered);
        rendered = end;
    };
    for (int step = 0; step < 50; ++step) {
        now += 20'000;
        if (step == 25) now += stall_us;
        feed();
    }
    return device.missing();
}

TEST(Cushion, AProgramBusyFor100MsLeavesNoHoleInTheSound) {
    for (std::uint64_t phase_us : {0, 3'000, 7'000, 11'000}) {
        EXPECT_EQ(missing_with_a_stall(0, phase_us), 0u) << phase_us;
        EXPECT_EQ(missing_with_a_stall(100'000, phase_us), 0u) << phase_us;
    }
}

TEST(Cushion, ALongerStallIsAHoleThatTheCushionThenCoversAgain) {
    // 400 ms: the device runs dry; the next block lays the cushion again.
    const std::size_t missing = missing_with_a_stall(400'000, 0);
    EXPECT_GT(missing, 0u);
    EXPECT_LT(missing, std::size_t(rate) * 400 / 1000);
}

}  // namespace
}  // namespace zeph
