#pragma once
#include <cstddef>
#include <cstdint>

namespace zeph {

// A device that makes sound on the output's timeline: sample n of the output lies at
// n / sample_rate seconds of the program's clock.
class SampleSource {
  public:
    virtual ~SampleSource() = default;
    // Called once by the output before the first mix, with the output's rate.
    virtual void start_sound(int sample_rate) = 0;
    // Adds samples [first, first + count) to out. Calls come in order; samples that no call
    // asked for are never heard.
    virtual void mix(std::int32_t* out, std::uint64_t first, std::size_t count) = 0;
};

// The output sample at time_us of the program's clock.
inline std::uint64_t sample_at(std::uint64_t time_us, int sample_rate) {
    const std::uint64_t rate = static_cast<std::uint64_t>(sample_rate);
    return time_us / 1'000'000 * rate + time_us % 1'000'000 * rate / 1'000'000;
}

}  // namespace zeph
