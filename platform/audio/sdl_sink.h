#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/audio_sink.h"

namespace zeph {

// The system's sound device through SDL's audio (no window). The program's clock drives the
// sound: each block it renders is queued behind a short cushion of latency_ms, so that the
// device never runs dry between the program's waits, and the queue never grows beyond a few
// cushions, so that the sound stays in step with the pictures.
class SdlSink final : public AudioSink {
  public:
    static constexpr int latency_ms = 50;

    // Null when there is no usable device (also SDL's own "dummy" driver); says nothing then.
    static std::unique_ptr<SdlSink> open(int sample_rate);
    ~SdlSink() override;

    void play(const std::int16_t* samples, std::size_t count) override;
    bool real_time() const override { return true; }

  private:
    SdlSink(std::uint32_t device, int sample_rate);

    std::uint32_t device_;
    std::size_t cushion_;  // samples
};

}  // namespace zeph
