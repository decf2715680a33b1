#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_sink.h"
#include "platform/audio/sample_source.h"
#include "platform/core/clock.h"

namespace zeph {

// The PC's sound: a mixer over its sound devices (the PC speaker, the FM card), rendered in the
// program's own time. The machine calls advance_to() from its clock's hook, after every wait
// and at every poll; a real-time device plays what was rendered after a short cushion.
class AudioOutput {
  public:
    static constexpr int sample_rate = 44100;

    // sink null: silence, and the sources are never asked for sound. Rendering starts at the
    // clock's present time.
    AudioOutput(const Clock& clock, std::unique_ptr<AudioSink> sink);

    bool silent() const { return !sink_; }
    bool real_time() const { return sink_ && sink_->real_time(); }

    // Mixes source in from now on; it must outlive the output.
    void add_source(SampleSource& source);

    // The system's device takes a while to open (a tenth of a second with PulseAudio): without
    // a sink, open is kept to be called when a sound is first made.
    void open_later(std::function<std::unique_ptr<AudioSink>()> open) { open_ = std::move(open); }
    // A sound is to be heard: opens the device kept for later. True when the output plays.
    bool open_for_sound();

    // Renders the sound up to time_us of the program's clock.
    void advance_to(std::uint64_t time_us);

    // Ends the sound: a file is closed, and nothing more goes into it. The system's reason
    // (errno) when it could not all be written, or 0.
    int close();

  private:
    const Clock& clock_;
    std::function<std::unique_ptr<AudioSink>()> open_;
    std::unique_ptr<AudioSink> sink_;
    std::vector<SampleSource*> sources_;
    std::uint64_t position_;  // the next sample to render
    std::vector<std::int32_t> mix_;
    std::vector<std::int16_t> out_;
};

struct AudioOutputResult {
    std::unique_ptr<AudioOutput> output;  // always set, silent when error is set
    std::string error;                    // a one-line message when a WAV file cannot be made
};

// Where the sound goes: nowhere, the system's audio device (silence when there is none), or a
// WAV file.
enum class AudioTarget { none, system, wav_file };

// The output for target; wav_path names the file of AudioTarget::wav_file. Unless at_once (a
// program that plays music from its start), the system's device is opened by the first sound.
AudioOutputResult make_audio_output(AudioTarget target, const std::string& wav_path,
                                    const Clock& clock, bool at_once = true);

}  // namespace zeph
