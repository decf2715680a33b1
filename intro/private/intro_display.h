#pragma once
// The presentation: stars in planes 2 and 3, two text pages wiped in and out in planes 0 and 1,
// the text colour cycled through the DAC, one step a displayed frame on two pages of memory.
#include <cstdint>

#include "intro/private/intro_tables.h"

namespace intro {

enum { PHASE_SHOW, PHASE_CLEAR, PHASE_CLOSE };

constexpr std::uint16_t PAGE_BYTES = 8000;  // 200 rows of 40 bytes
constexpr std::uint16_t HOLD_FRAMES = 720;
constexpr std::uint16_t BLANK_FRAMES = 72;
constexpr std::uint8_t COLOUR_DIVIDER = 5;

// The module's state.
extern std::uint16_t page_offset;  // the page drawn in this frame: 0 or 8000
extern std::uint16_t text_page;    // offset in intro_text of the page shown
extern std::int16_t wipe_column;   // -1 before the first step, 0-39 reached, 40 complete
extern std::uint16_t hold_frames;  // frames left of the hold or of the blank pause
extern std::uint8_t colour_divider;
extern int ramp_position;
extern int phase;
extern std::uint16_t star_x[STAR_COUNT];
extern std::uint8_t colour_ramp[RAMP_LENGTH][3];
extern std::uint16_t star_rows[STAR_COUNT];  // byte offset of each pixel row

// Gives every variable its initial value (the program starts the intro once; tests often).
void reset_display_state();

void build_ramp();
void setup_video();
// The frame loop: until a key has been read and the closing wipe is done. Returns with
// interrupts enabled, the display still in mode 0Dh.
void run_frames();

void wait_retrace();
void flip_page();
void draw_stars();
void wipe_in_step();
void wipe_out_step();
void cycle_colour();
bool poll_key();
void advance_page();
void end_blank();

}  // namespace intro
