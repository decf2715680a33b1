#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_sink.h"
#include "platform/audio/sample_source.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"

namespace zeph {

// The PC's sound: the FM card and the PC speaker mixed into one output, rendered in the
// program's own time. Whoever moves the program's clock (delay, the retrace wait, key waits)
// calls advance_to() with the clock's time, at least every few tens of milliseconds while sound
// plays; a real-time device plays what was rendered after a short cushion.
class AudioOutput {
  public:
    static constexpr int sample_rate = 44100;
    static constexpr std::int16_t speaker_level = 8192;  // a quarter of full scale

    // sink null: silence, and the sources are never asked for sound. fm may be null.
    AudioOutput(Clock& clock, std::unique_ptr<AudioSink> sink, SampleSource* fm);

    bool silent() const { return !sink_; }
    bool real_time() const { return sink_ && sink_->real_time(); }

    // The speaker as sound(hz) and nosound() drive it, from the clock's present time. The tone
    // is the nearest the PC's timer divisor gives; hz 0 is off.
    void speaker_on(unsigned hz);
    void speaker_off();

    // Renders the sound up to time_us of the program's clock.
    void advance_to(std::uint64_t time_us);

  private:
    std::uint64_t sample_at(std::uint64_t time_us) const;

    Clock& clock_;
    std::unique_ptr<AudioSink> sink_;
    SampleSource* fm_;
    std::uint64_t position_;   // the next sample to render
    double speaker_step_ = 0;  // cycles a sample; 0 while off
    double speaker_phase_ = 0;
    std::vector<std::int32_t> mix_;
    std::vector<std::int16_t> out_;
};

struct AudioOutputResult {
    std::unique_ptr<AudioOutput> output;  // always set, silent when error is set
    std::string error;                    // a one-line message when a WAV file cannot be made
};

// The output the settings ask for: auto plays on the system's device on the terminal display
// and is silent headless or without a device; wav:PATH writes a file; none is silence.
AudioOutputResult make_audio_output(const Settings& settings, Clock& clock, SampleSource* fm);

}  // namespace zeph
