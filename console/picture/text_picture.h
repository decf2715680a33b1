#pragma once
#include <cstdint>

#include "console/picture/cp437_font.h"
#include "console/screen_model.h"
#include "platform/picture/rgb_image.h"

namespace zeph {

// The text screen as a VGA scans it out: 80x25 cells of 9x16 pixels, 720x400 (a taller screen
// as many lines more).
constexpr int kTextWidth = ScreenModel::kColumns * 9;
constexpr int kTextHeight = ScreenModel::kRows * Cp437Font::kHeight;
inline int text_height(const ScreenModel& screen) {
    return screen.rows() * Cp437Font::kHeight;
}

// Where the two blinkers of the text mode stand at a moment.
struct BlinkPhase {
    bool characters_on = true;  // characters with the blink attribute are shown
    bool cursor_on = true;      // the cursor is shown
};

// The VGA's rates: the cursor every 16 frames of 60, blinking characters every 32.
constexpr std::uint64_t kCursorBlinkUs = 1'000'000 * 16 / 60;
constexpr std::uint64_t kCharacterBlinkUs = 1'000'000 * 32 / 60;
// Each blinker is on for the first half of its period.
BlinkPhase blink_phase_at(std::uint64_t time_us);
// The next moment after time_us at which either blinker changes.
std::uint64_t next_blink_change(std::uint64_t time_us);

// True when anything on the screen blinks: a visible cursor, or a cell with the blink bit.
bool screen_blinks(const ScreenModel& screen);

// Draws the screen into image (made 720 by text_height if it is not).
void draw_text_screen(const ScreenModel& screen, const Cp437Font& font, BlinkPhase phase,
                      RgbImage& image);

}  // namespace zeph
