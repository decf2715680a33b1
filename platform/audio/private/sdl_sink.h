#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/audio_sink.h"
#include "platform/audio/cushion.h"

namespace zeph {

// The system's sound device through SDL's audio (no window), fed behind a Cushion.
class SdlSink final : public AudioSink, private DeviceQueue {
  public:
    // Null when there is no usable device (also SDL's own "dummy" driver); says nothing then.
    static std::unique_ptr<SdlSink> open(int sample_rate);
    ~SdlSink() override;

    void play(const std::int16_t* samples, std::size_t count) override {
        cushion_.play(samples, count);
    }
    bool real_time() const override { return true; }

  private:
    SdlSink(std::uint32_t device, int sample_rate);

    std::size_t queued() const override;
    void queue(const std::int16_t* samples, std::size_t count) override;
    void clear() override;

    std::uint32_t device_;
    Cushion cushion_;
};

}  // namespace zeph
