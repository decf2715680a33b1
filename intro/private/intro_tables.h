#pragma once
// The intro's fixed data: palette, colour keys, masks, star start positions, font and text.
#include <cstdint>

namespace intro {

constexpr int STAR_COUNT = 200;
constexpr int RAMP_KEYS = 6;
constexpr int RAMP_STEPS = 48;
constexpr int RAMP_LENGTH = (RAMP_KEYS - 1) * RAMP_STEPS;  // 240
constexpr int PAGE_CHARS = 480;                            // 12 lines of 40
constexpr int TEXT_LINES = 12;
constexpr int LINE_CHARS = 40;
constexpr int GLYPH_BYTES = 16;

extern const std::uint8_t startup_palette[16][3];
extern const std::uint8_t cycled_entries[8];
extern const std::uint8_t ramp_keys[RAMP_KEYS][3];
extern const std::uint8_t pixel_mask[8];
extern const std::uint16_t star_start[STAR_COUNT];  // the first values of star_x
// 64 glyphs for the codes 20h to 5Fh.
extern const std::uint8_t text_font[64 * GLYPH_BYTES];
// Two pages of 480 characters, then a zero byte.
extern const char intro_text[2 * PAGE_CHARS + 1];

}  // namespace intro
