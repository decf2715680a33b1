/*
 * Turns sound and nosound calls into a log of tones and a square wave. Each call that alters the
 * pitch queues a change stamped with the clock's sample position, and mix takes the changes off as
 * it reaches those samples, adding the wave to what out already holds. Changes are queued once
 * start_sound has given a sample rate; the log is kept without one.
 */
#include "platform/speaker/pc_speaker.h"

#include <algorithm>

namespace zeph {

void PcSpeaker::sound(unsigned hz) {
    const bool was_sounding = close_tone();
    tones_.push_back({hz, clock_.now_ms(), 0});
    open_tone_ = tones_.size() - 1;
    // The hook may open an output that then listens (start_sound).
    if (sample_rate_ == 0 && !was_sounding && unheard_) unheard_();
    if (sample_rate_ == 0) return;
    if (hz == 0) {
        change(0);
        return;
    }
    // 440 Hz gives divisor 2711, heard as about 440.13 Hz. The clamp avoids a zero divisor above
    // pit_hz and holds pitches below 19 Hz at about 18.2.
    const std::uint32_t divisor = std::clamp<std::uint32_t>(pit_hz / hz, 1, 65535);
    change(static_cast<double>(pit_hz) / divisor / sample_rate_);
}

void PcSpeaker::nosound() {
    if (close_tone()) change(0);
}

bool PcSpeaker::close_tone() {
    if (!open_tone_) return false;
    Tone& t = tones_[*open_tone_];
    t.length_ms = clock_.now_ms() - t.start_ms;
    open_tone_.reset();
    return true;
}

void PcSpeaker::change(double step) {
    if (sample_rate_ == 0) return;
    changes_.push_back({sample_at(clock_.now_us(), sample_rate_), step});
}

void PcSpeaker::start_sound(int sample_rate) {
    sample_rate_ = sample_rate;
}

void PcSpeaker::mix(std::int32_t* out, std::uint64_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Changes already overdue apply at once, the last one winning.
        while (!changes_.empty() && changes_.front().sample <= first + i) {
            const double step = changes_.front().step;
            changes_.pop_front();
            // A new pitch starts its wave afresh; off keeps the phase.
            if (step > 0 && step != step_) phase_ = 0;
            step_ = step;
        }
        if (step_ == 0) continue;
        out[i] += phase_ < 0.5 ? level : -level;
        phase_ += step_;
        if (phase_ >= 1) phase_ -= 1;
    }
}

}  // namespace zeph
