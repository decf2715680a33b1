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

}  // namespace zeph
