#pragma once
#include <cstdint>

namespace zeph {

// A key as the PC keyboard delivers it: an ASCII code and a scan code. Extended keys (arrows,
// function keys) have ascii 0 and reach getch as 0 followed by the scan code.
struct Key {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
    bool ctrl_break = false;  // Ctrl-Break (and Ctrl-C): getch gives 3

    bool extended() const { return ascii == 0 && !ctrl_break; }
    // The BIOS keyboard service's word: scan code high, ASCII low.
    std::uint16_t bios_word() const { return static_cast<std::uint16_t>(scan << 8 | ascii); }
};

namespace scan {
constexpr std::uint8_t esc = 1, backspace = 14, tab = 15, enter = 28, space = 57;
constexpr std::uint8_t f1 = 59, f10 = 68, f11 = 133, f12 = 134;
constexpr std::uint8_t home = 71, up = 72, pgup = 73, left = 75, right = 77, end = 79, down = 80,
                       pgdn = 81, ins = 82, del = 83;
constexpr std::uint8_t c = 46;  // the C key, for Ctrl-C
}  // namespace scan

inline constexpr Key ascii_key(std::uint8_t a, std::uint8_t s = 0) {
    return Key{a, s, false};
}
inline constexpr Key extended_key(std::uint8_t s) {
    return Key{0, s, false};
}
inline constexpr Key ctrl_break_key() {
    return Key{3, 0, true};
}

}  // namespace zeph
