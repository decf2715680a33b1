/*
 * Measures time from a steady clock's reading at construction, so changes to the system's date
 * neither move now_us() nor stretch a wait.
 */
#include "platform/core/clock.h"

#include <thread>

namespace zeph {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

std::uint64_t RealClock::now_us() const {
    auto d = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

void RealClock::wait_until_us(std::uint64_t t) {
    std::this_thread::sleep_until(start_ + std::chrono::microseconds(t));
}

}  // namespace zeph
