#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/audio/sample_source.h"
#include "platform/core/clock.h"

namespace zeph {

// A tone of the PC speaker, on the program's clock.
struct Tone {
    unsigned hz;
    std::uint64_t start_ms;
    std::uint64_t length_ms;  // until nosound (or the end of the program)
};

// The PC speaker, driven by sound(hz) and nosound(): a square wave at the frequency the PC
// timer's divisor gives, for an audio output to mix like any other card, and the record of its
// tones, which tests read.
class PcSpeaker final : public SampleSource {
  public:
    static constexpr std::int16_t level = 8192;  // a quarter of full scale
    static constexpr std::uint32_t pit_hz = 1193182;

    explicit PcSpeaker(const Clock& clock) : clock_(clock) {}

    // From the clock's present time; hz 0 is a silent tone.
    void sound(unsigned hz);
    void nosound();
    bool sounding() const { return open_tone_.has_value(); }
    const std::vector<Tone>& tones() const { return tones_; }

    // Runs when a tone starts while no output plays the speaker: it may open one, or a display
    // can stand in for it (the terminal rings its bell).
    void set_unheard_hook(std::function<void()> hook) { unheard_ = std::move(hook); }

    void start_sound(int sample_rate) override;
    void mix(std::int32_t* out, std::uint64_t first, std::size_t count) override;

  private:
    // From sample onwards the wave runs step cycles a sample (0: off).
    struct Change {
        std::uint64_t sample;
        double step;
    };
    // Ends the open tone's record; false when none was open.
    bool close_tone();
    void change(double step);

    const Clock& clock_;
    std::vector<Tone> tones_;
    std::optional<std::size_t> open_tone_;
    std::function<void()> unheard_;
    int sample_rate_ = 0;  // 0 until an output listens
    std::deque<Change> changes_;
    double step_ = 0;
    double phase_ = 0;
};

}  // namespace zeph
