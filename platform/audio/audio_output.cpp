#include "platform/audio/audio_output.h"

#include <algorithm>

#include "platform/audio/sdl_sink.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/outside_text.h"

namespace zeph {

namespace {

constexpr std::uint32_t pit_hz = 1193182;
constexpr std::size_t block = 1024;
// A real-time device has long played past a longer stretch; render only its end.
constexpr std::uint64_t max_real_time_gap = AudioOutput::sample_rate / 5;

}  // namespace

AudioOutput::AudioOutput(Clock& clock, std::unique_ptr<AudioSink> sink, SampleSource* fm)
    : clock_(clock),
      sink_(std::move(sink)),
      fm_(fm),
      position_(sample_at(clock.now_us())),
      mix_(block),
      out_(block) {
    if (sink_ && fm_) fm_->start_sound(sample_rate);
}

std::uint64_t AudioOutput::sample_at(std::uint64_t time_us) const {
    return time_us / 1'000'000 * sample_rate + time_us % 1'000'000 * sample_rate / 1'000'000;
}

void AudioOutput::speaker_on(unsigned hz) {
    if (hz == 0) {
        speaker_off();
        return;
    }
    advance_to(clock_.now_us());
    const std::uint32_t divisor = std::clamp<std::uint32_t>(pit_hz / hz, 1, 65535);
    const double step = static_cast<double>(pit_hz) / divisor / sample_rate;
    if (step != speaker_step_) speaker_phase_ = 0;
    speaker_step_ = step;
}

void AudioOutput::speaker_off() {
    advance_to(clock_.now_us());
    speaker_step_ = 0;
}

void AudioOutput::advance_to(std::uint64_t time_us) {
    const std::uint64_t end = sample_at(time_us);
    if (!sink_ || end <= position_) return;
    if (sink_->real_time() && end - position_ > max_real_time_gap) {
        position_ = end - max_real_time_gap;
    }
    while (position_ < end) {
        const std::size_t n = std::min<std::uint64_t>(block, end - position_);
        std::fill_n(mix_.begin(), n, 0);
        if (fm_) fm_->mix(mix_.data(), position_, n);
        for (std::size_t i = 0; i < n; ++i) {
            std::int32_t v = mix_[i];
            if (speaker_step_ > 0) {
                v += speaker_phase_ < 0.5 ? speaker_level : -speaker_level;
                speaker_phase_ += speaker_step_;
                if (speaker_phase_ >= 1) speaker_phase_ -= 1;
            }
            out_[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
        }
        sink_->play(out_.data(), n);
        position_ += n;
    }
}

AudioOutputResult make_audio_output(const Settings& settings, Clock& clock, SampleSource* fm) {
    AudioOutputResult r;
    std::unique_ptr<AudioSink> sink;
    switch (settings.audio) {
        case Settings::Audio::none:
            break;
        case Settings::Audio::automatic:
            if (settings.display != Settings::Display::headless)
                sink = SdlSink::open(AudioOutput::sample_rate);
            break;
        case Settings::Audio::wav: {
            std::string reason;
            sink = WavSink::create(settings.wav_path, AudioOutput::sample_rate, reason);
            if (!sink)
                r.error = "ZEPH_AUDIO: cannot write to '" + outside_text(settings.wav_path) +
                          "': " + reason;
            break;
        }
    }
    r.output = std::make_unique<AudioOutput>(clock, std::move(sink), fm);
    return r;
}

}  // namespace zeph
