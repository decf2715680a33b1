#include "platform/audio/cushion.h"

namespace zeph {

Cushion::Cushion(DeviceQueue& device, int sample_rate)
    : device_(device), silence_(static_cast<std::size_t>(sample_rate) * latency_ms / 1000) {}

void Cushion::play(const std::int16_t* samples, std::size_t count) {
    const std::size_t cushion = silence_.size();
    const std::size_t queued = device_.queued();
    if (queued == 0) {
        // First block, or the program left the device without sound for a while: lay the
        // cushion again before the new sound.
        device_.queue(silence_.data(), cushion);
    } else if (queued + count > 4 * cushion) {
        // The device plays slower than the program's clock runs: drop what is late.
        device_.clear();
        if (count > cushion) {
            samples += count - cushion;
            count = cushion;
        }
    }
    device_.queue(samples, count);
}

}  // namespace zeph
