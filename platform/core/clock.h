#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace zeph {

// The program's clock, in microseconds since the program started. The headless display runs a
// virtual clock that only moves when the program waits, so a run's timing is exact and instant.
//
// The machine that owns the clock hangs its sound on it: the hook runs after every wait and at
// every poll (tick), so no wait path can leave the sound behind the clock.
class Clock {
  public:
    using Hook = std::function<void(std::uint64_t now_us)>;

    virtual ~Clock() = default;
    virtual std::uint64_t now_us() const = 0;
    // Returns once now_us() >= t (at once when it already is), then runs the hook.
    void sleep_until_us(std::uint64_t t) {
        wait_until_us(t);
        tick();
    }
    // The program looks at the time without waiting (it polls): runs the hook.
    void tick() {
        if (hook_) hook_(now_us());
    }
    // slice_us: the longest a wait should run without the hook (0: any); a device that plays
    // in real time must be fed before it runs dry.
    void set_hook(Hook hook, std::uint64_t slice_us = 0) {
        hook_ = std::move(hook);
        slice_us_ = slice_us;
    }
    std::uint64_t slice_us() const { return slice_us_; }

    // The program stood still for us outside the clock (a device waiting on the host): a
    // virtual clock moves on by as much, so keys due meanwhile come due; real time has moved.
    virtual void waited_outside(std::uint64_t us) { (void)us; }

    std::uint64_t now_ms() const { return now_us() / 1000; }
    void sleep_ms(std::uint64_t ms) { sleep_until_us(now_us() + ms * 1000); }

  protected:
    virtual void wait_until_us(std::uint64_t t) = 0;

  private:
    Hook hook_;
    std::uint64_t slice_us_ = 0;
};

class VirtualClock final : public Clock {
  public:
    std::uint64_t now_us() const override { return now_; }

    void waited_outside(std::uint64_t us) override { now_ += us; }

  protected:
    void wait_until_us(std::uint64_t t) override {
        if (t > now_) now_ = t;
    }

  private:
    std::uint64_t now_ = 0;
};

class RealClock final : public Clock {
  public:
    RealClock();
    std::uint64_t now_us() const override;

  protected:
    void wait_until_us(std::uint64_t t) override;

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace zeph
