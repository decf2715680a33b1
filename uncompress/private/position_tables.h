#pragma once
// The prefix code of a match position's upper 6 bits: value 0 has 3 bits, 1-3 have 4,
// 4-11 have 5, 12-23 have 6, 24-47 have 7 and 48-63 have 8, assigned in increasing order as
// consecutive bit patterns from all zeros. `decoder` gives the value whose code begins a
// byte, `dlength` that code's length.
#include <array>
#include <cstdint>

namespace zeph {

inline constexpr int POSITION_CODE_COUNTS[6] = {1, 3, 8, 12, 24, 16};  // values of 3..8 bits

constexpr std::array<std::uint8_t, 256> make_position_table(bool lengths) {
    std::array<std::uint8_t, 256> t{};
    int value = 0, byte = 0;
    for (int bits = 3; bits <= 8; ++bits) {
        for (int k = 0; k < POSITION_CODE_COUNTS[bits - 3]; ++k, ++value) {
            for (int n = 0; n < (1 << (8 - bits)); ++n, ++byte) {
                t[byte] = static_cast<std::uint8_t>(lengths ? bits : value);
            }
        }
    }
    return t;
}

inline constexpr std::array<std::uint8_t, 256> decoder = make_position_table(false);
inline constexpr std::array<std::uint8_t, 256> dlength = make_position_table(true);

}  // namespace zeph
