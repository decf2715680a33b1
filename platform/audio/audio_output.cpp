/*
 * Turns the program's clock into a run of samples. advance_to() converts a time to a sample
 * number, lets each source add its part to a 32-bit buffer, clips the sum to 16 bits and hands it
 * to the sink in blocks. position_ is the next sample due, so a time already rendered does
 * nothing. Without a sink nothing is mixed, until open_for_sound() opens a device kept by
 * open_later().
 */
#include "platform/audio/audio_output.h"

#include <algorithm>

#include "platform/audio/private/sdl_sink.h"
#include "platform/audio/private/wav_sink.h"
#include "platform/core/outside_text.h"

namespace zeph {

namespace {

constexpr std::size_t block = 1024;
// A real-time device has long played past a longer stretch; render only its end.
constexpr std::uint64_t max_real_time_gap = AudioOutput::sample_rate / 5;

}  // namespace

AudioOutput::AudioOutput(const Clock& clock, std::unique_ptr<AudioSink> sink)
    : clock_(clock),
      sink_(std::move(sink)),
      position_(sample_at(clock.now_us(), sample_rate)),
      mix_(block),
      out_(block) {}

void AudioOutput::add_source(SampleSource& source) {
    sources_.push_back(&source);
    if (sink_) source.start_sound(sample_rate);
}

bool AudioOutput::open_for_sound() {
    if (sink_ || !open_) return sink_ != nullptr;
    sink_ = open_();
    // Dropped before the result is checked: a device that fails to open is tried once, not again
    // at every sound.
    open_ = nullptr;
    if (!sink_) return false;
    // The clock ran on during the silence; starting from the present leaves that stretch
    // unrendered.
    position_ = sample_at(clock_.now_us(), sample_rate);
    for (SampleSource* source : sources_) source->start_sound(sample_rate);
    return true;
}

void AudioOutput::advance_to(std::uint64_t time_us) {
    const std::uint64_t end = sample_at(time_us, sample_rate);
    if (!sink_ || end <= position_) return;
    if (sink_->real_time() && end - position_ > max_real_time_gap) {
        // The limit is 8820 samples, 200 ms: when 44100 are due, the first 35280 are skipped.
        position_ = end - max_real_time_gap;
    }
    while (position_ < end) {
        const std::size_t n = std::min<std::uint64_t>(block, end - position_);
        std::fill_n(mix_.begin(), n, 0);
        for (SampleSource* source : sources_) source->mix(mix_.data(), position_, n);
        // Clipped only after all sources are added: two at 20000 sum to 40000 and go out as 32767.
        for (std::size_t i = 0; i < n; ++i)
            out_[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(mix_[i], -32768, 32767));
        sink_->play(out_.data(), n);
        position_ += n;
    }
}

int AudioOutput::close() {
    return sink_ ? sink_->close() : 0;
}

AudioOutputResult make_audio_output(AudioTarget target, const std::string& wav_path,
                                    const Clock& clock, bool at_once) {
    AudioOutputResult r;
    std::unique_ptr<AudioSink> sink;
    bool later = false;
    switch (target) {
        case AudioTarget::none:
            break;
        case AudioTarget::system:
            if (at_once) {
                sink = SdlSink::open(AudioOutput::sample_rate);
            } else {
                later = true;
            }
            break;
        case AudioTarget::wav_file: {
            std::string reason;
            sink = WavSink::create(wav_path, AudioOutput::sample_rate, reason);
            if (!sink)
                r.error = "ZEPH_AUDIO: cannot write to '" + outside_text(wav_path) + "': " + reason;
            break;
        }
    }
    r.output = std::make_unique<AudioOutput>(clock, std::move(sink));
    if (later) r.output->open_later([] { return SdlSink::open(AudioOutput::sample_rate); });
    return r;
}

}  // namespace zeph
