#pragma once
#include <chrono>
#include <cstdint>

namespace zeph {

// The program's clock, in microseconds since the program started. The headless display runs a
// virtual clock that only moves when the program waits, so a run's timing is exact and instant.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint64_t now_us() const = 0;
    // Returns once now_us() >= t (at once when it already is).
    virtual void sleep_until_us(std::uint64_t t) = 0;

    std::uint64_t now_ms() const { return now_us() / 1000; }
    void sleep_ms(std::uint64_t ms) { sleep_until_us(now_us() + ms * 1000); }
};

class VirtualClock final : public Clock {
  public:
    std::uint64_t now_us() const override { return now_; }
    void sleep_until_us(std::uint64_t t) override {
        if (t > now_) now_ = t;
    }

  private:
    std::uint64_t now_ = 0;
};

class RealClock final : public Clock {
  public:
    RealClock();
    std::uint64_t now_us() const override;
    void sleep_until_us(std::uint64_t t) override;

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace zeph
