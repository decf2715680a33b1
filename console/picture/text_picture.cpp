/*
 * Draws the text screen's cells as RGB pixels and works out blinking from a time in microseconds.
 * blink_phase_at gives the phase that draw_text_screen applies, while screen_blinks and
 * next_blink_change tell whether and when an unchanged screen looks different. No state is kept
 * between calls, and each drawing repaints all the cells.
 */
#include "console/picture/text_picture.h"

#include "console/pc_colours.h"

namespace zeph {
namespace {

constexpr int kCell = 9;
// The cursor's scan lines in a 16-line cell: the BIOS's underline (start 13, end 14) and block.
constexpr int kUnderlineTop = 13, kUnderlineBottom = 14;

void fill(std::uint8_t* p, Rgb c) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

}  // namespace

BlinkPhase blink_phase_at(std::uint64_t t) {
    return {t % kCharacterBlinkUs < kCharacterBlinkUs / 2, t % kCursorBlinkUs < kCursorBlinkUs / 2};
}

// The result is later than t even when t is itself a change. The cursor's period is 266666 with a
// half of 133333, so t = 0 gives 133333, and t = 133333 gives 266666.
std::uint64_t next_blink_change(std::uint64_t t) {
    auto next = [t](std::uint64_t period) {
        const std::uint64_t half = period / 2, into = t % period;
        return t - into + (into < half ? half : period);
    };
    const std::uint64_t a = next(kCursorBlinkUs), b = next(kCharacterBlinkUs);
    return a < b ? a : b;
}

bool screen_blinks(const ScreenModel& screen) {
    if (screen.cursor_shape() != 0) return true;
    const auto& bytes = screen.bytes();
    // Attributes are the odd bytes, hence the start at 1 and the step of 2.
    for (int i = 1; i < screen.byte_count(); i += 2)
        if (bytes[i] & 0x80) return true;
    return false;
}

void draw_text_screen(const ScreenModel& screen, const Cp437Font& font, BlinkPhase phase,
                      RgbImage& image) {
    if (image.width != kTextWidth || image.height != text_height(screen))
        image = RgbImage(kTextWidth, text_height(screen));
    const int cursor_col = screen.cursor_column(), cursor_row = screen.cursor_row();
    // A bottom above the top is an empty range, so no scan line matches when the cursor is off or
    // has another shape.
    int cursor_top = 0, cursor_bottom = -1;
    if (phase.cursor_on && screen.cursor_shape() == 1) cursor_bottom = Cp437Font::kHeight - 1;
    if (phase.cursor_on && screen.cursor_shape() == 2) {
        cursor_top = kUnderlineTop;
        cursor_bottom = kUnderlineBottom;
    }
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int col = 1; col <= ScreenModel::kColumns; ++col) {
            const std::uint8_t ch = screen.char_at(col, row), attr = screen.attr_at(col, row);
            const Rgb fg = pc_rgb(attr & 15), bg = pc_rgb(attr >> 4 & 7);
            // Only the glyph disappears in the off phase; the cell's background is still painted.
            const bool hidden = (attr & 0x80) && !phase.characters_on;
            // The line-drawing characters reach into the ninth column so that lines join up.
            const bool ninth_copies = ch >= 0xC0 && ch <= 0xDF;
            const bool cursor_here = col == cursor_col && row == cursor_row;
            const auto& glyph = font.glyph(ch);
            for (int y = 0; y < Cp437Font::kHeight; ++y) {
                unsigned bits = hidden ? 0 : glyph[y];
                // Glyph row 0x81 becomes 0x102, leaving the ninth column blank, or 0x103 when the
                // last column is repeated.
                bits = bits << 1 | (ninth_copies ? bits & 1 : 0);  // nine columns, high first
                // This comes after the blinking is applied, so the cursor shows in a hidden cell
                // too, nine pixels wide in the cell's foreground colour.
                if (cursor_here && y >= cursor_top && y <= cursor_bottom) bits = 0x1FF;
                std::uint8_t* p = image.at((col - 1) * kCell, (row - 1) * Cp437Font::kHeight + y);
                for (int x = 0; x < kCell; ++x, p += 3) fill(p, bits >> (8 - x) & 1 ? fg : bg);
            }
        }
    }
}

}  // namespace zeph
