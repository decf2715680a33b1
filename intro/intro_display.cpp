#include "intro/private/intro_display.h"

#include <algorithm>

#include "console/bios_keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/ports/port_bus.h"
#include "platform/vga/vga.h"

namespace intro {

namespace {

constexpr std::uint16_t ATTRIBUTE = 0x3C0;
constexpr std::uint16_t SEQUENCER = 0x3C4;
constexpr std::uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr std::uint16_t DAC_DATA = 0x3C9;
constexpr std::uint16_t GRAPHICS = 0x3CE;
constexpr std::uint16_t CRTC = 0x3D4;
constexpr std::uint16_t INPUT_STATUS_1 = 0x3DA;
constexpr std::uint8_t VERTICAL_RETRACE = 0x08;

constexpr int TEXT_TOP = 4;  // pixel row of the first text line
constexpr int ROW_BYTES = 40;

void set_register(std::uint16_t port, std::uint8_t index, std::uint8_t value) {
    outportb(port, index);
    outportb(port + 1, value);
}

// Step k of a wipe: the even glyph rows of byte column k and the odd rows of column 39 - k, in
// every text line; clear writes zeros to exactly those bytes.
void column_pair(int k, bool clear) {
    const char* page = intro_text + text_page;
    for (int line = 0; line < TEXT_LINES; ++line) {
        const std::uint8_t* left = text_font + (page[line * LINE_CHARS + k] - 0x20) * GLYPH_BYTES;
        const std::uint8_t* right =
            text_font + (page[line * LINE_CHARS + 39 - k] - 0x20) * GLYPH_BYTES;
        std::uint16_t row = page_offset + (TEXT_TOP + 16 * line) * ROW_BYTES;
        for (int j = 0; j < 8; ++j) {
            video_write(row + k, clear ? 0 : left[2 * j]);
            row += ROW_BYTES;
            video_write(row + 39 - k, clear ? 0 : right[2 * j + 1]);
            row += ROW_BYTES;
        }
    }
}

void wipe_step(bool clear) {
    --hold_frames;
    int c = wipe_column + 1;
    if (c == 41) return;  // complete: this frame counts the hold down
    wipe_column = c;
    ++hold_frames;
    set_register(SEQUENCER, 2, 0x03);  // planes 0 and 1
    set_register(GRAPHICS, 1, 0x00);
    set_register(GRAPHICS, 5, 0x00);
    set_register(GRAPHICS, 8, 0xFF);
    // Each step is drawn in two frames, so that both pages receive it.
    if (c != 40) column_pair(c, clear);
    if (c == 0) return;
    column_pair(c - 1, clear);
}

}  // namespace

std::uint16_t page_offset;
std::uint16_t text_page;
std::int16_t wipe_column;
std::uint16_t hold_frames;
std::uint8_t colour_divider;
int ramp_position;
int phase;
std::uint16_t star_x[STAR_COUNT];
std::uint8_t colour_ramp[RAMP_LENGTH][3];
std::uint16_t star_rows[STAR_COUNT];

void reset_display_state() {
    page_offset = 0;
    text_page = 0;
    wipe_column = -1;
    hold_frames = HOLD_FRAMES;
    colour_divider = COLOUR_DIVIDER;
    ramp_position = 0;
    phase = PHASE_SHOW;
    std::copy(std::begin(star_start), std::end(star_start), star_x);
}

void build_ramp() {
    for (int k = 0; k < RAMP_KEYS - 1; ++k) {
        for (int ch = 0; ch < 3; ++ch) {
            int from = ramp_keys[k][ch], to = ramp_keys[k + 1][ch];
            int step = to > from ? 1 : to < from ? -1 : 0;
            for (int j = 0; j < RAMP_STEPS; ++j)
                colour_ramp[RAMP_STEPS * k + j][ch] = (from + j * step) & 63;
        }
    }
}

void setup_video() {
    video_set_mode(0x0D);     // clears video memory: both pages start black
    inportb(INPUT_STATUS_1);  // the attribute flip-flop to its index state
    for (int n = 15; n >= 1; --n) {
        outportb(ATTRIBUTE, n);
        outportb(ATTRIBUTE, n);
    }
    outportb(ATTRIBUTE, 0x30);  // mode control, with the palette address source: display on
    outportb(ATTRIBUTE, 0x01);
    for (int n = 0; n < 16; ++n) {
        outportb(DAC_WRITE_INDEX, n);
        for (int ch = 0; ch < 3; ++ch) outportb(DAC_DATA, startup_palette[n][ch]);
    }
    for (int row = 0; row < STAR_COUNT; ++row) star_rows[row] = row * ROW_BYTES;
}

void wait_retrace() {
    while (!(inportb(INPUT_STATUS_1) & VERTICAL_RETRACE)) {
    }
    while (inportb(INPUT_STATUS_1) & VERTICAL_RETRACE) {
    }
}

void flip_page() {
    page_offset ^= PAGE_BYTES;
    set_register(CRTC, 0x0C, page_offset >> 8);
    set_register(CRTC, 0x0D, page_offset & 0xFF);
}

void draw_stars() {
    set_register(SEQUENCER, 2, 0x0C);  // planes 2 and 3
    set_register(GRAPHICS, 3, 0x00);
    set_register(GRAPHICS, 5, 0x02);  // write mode 2: the written value is the colour
    for (int i = 0; i < STAR_COUNT; ++i) {
        int s = 1 + i % 3;
        int x = star_x[i];
        // This page last had the star two frames ago, 2s pixels to the right.
        int old = x + 2 * s;
        if (old >= 320) old -= 320;
        set_register(GRAPHICS, 8, 0xFF);
        video_write(page_offset + star_rows[i] + old / 8, 0);
        set_register(GRAPHICS, 8, pixel_mask[x % 8]);
        std::uint16_t at = page_offset + star_rows[i] + x / 8;
        video_read(at);  // the latches keep the byte's other pixels
        video_write(at, 4 * s);
        x -= s;
        if (x < 0) x += 320;
        star_x[i] = x;
    }
}

void wipe_in_step() {
    wipe_step(false);
}

void wipe_out_step() {
    wipe_step(true);
}

void cycle_colour() {
    if (--colour_divider != 0) return;
    colour_divider = COLOUR_DIVIDER;
    for (std::uint8_t entry : cycled_entries) {
        outportb(DAC_WRITE_INDEX, entry);
        for (int ch = 0; ch < 3; ++ch) outportb(DAC_DATA, colour_ramp[ramp_position][ch]);
    }
    if (++ramp_position == RAMP_LENGTH) ramp_position = 0;
}

bool poll_key() {
    if (!bios_key_waiting()) return false;
    bios_read_key();
    return true;
}

void advance_page() {
    if (hold_frames != 0) return;
    hold_frames = BLANK_FRAMES;
    text_page += PAGE_CHARS;
    if (intro_text[text_page] == 0) text_page = 0;
    wipe_column = -1;
    phase = PHASE_CLEAR;
}

void end_blank() {
    if (hold_frames != 0) return;
    hold_frames = HOLD_FRAMES;
    wipe_column = -1;
    phase = PHASE_SHOW;
}

}  // namespace intro
