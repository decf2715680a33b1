#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeph {

// A real-time device's queue of sound waiting to be played, in samples.
class DeviceQueue {
  public:
    virtual ~DeviceQueue() = default;
    virtual std::size_t queued() const = 0;
    virtual void queue(const std::int16_t* samples, std::size_t count) = 0;
    virtual void clear() = 0;
};

// Feeds a real-time device the sound the program renders in its own time. Each block goes
// behind a cushion of queued sound, so that the device does not run dry while the program is
// busy between its waits (a stall of 100 ms on a loaded machine included); the queue never
// grows beyond a few cushions, so that the sound stays in step with the pictures.
class Cushion {
  public:
    static constexpr int latency_ms = 150;

    Cushion(DeviceQueue& device, int sample_rate);

    void play(const std::int16_t* samples, std::size_t count);

  private:
    DeviceQueue& device_;
    std::vector<std::int16_t> silence_;  // one cushion
};

}  // namespace zeph
