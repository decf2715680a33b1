#pragma once
#include <cstdint>

namespace zeph {

// The spinner on the decompression progress line. Each driver keeps its own, so the two
// run through the characters separately.
struct Spinner {
    std::uint16_t index;   // next character, 0 to 3
    std::uint16_t ticker;  // decoding steps until the next drawing
};

inline constexpr int SPIN_X = 58, SPIN_Y = 11;
// One character per 2,048 decoding steps: a few turns a second on a PC of the time, and
// without a measurable cost here.
inline constexpr std::uint16_t SPIN_STEPS = 2048;

void DrawSpinner(Spinner& s);

// Called after a decoding step; draws on the first step and every SPIN_STEPS after.
inline void SpinnerStep(Spinner& s) {
    if (s.ticker == 0) {
        DrawSpinner(s);
        s.ticker = SPIN_STEPS;
    }
    --s.ticker;
}

}  // namespace zeph
