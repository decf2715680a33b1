#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "console/terminal/colours.h"

namespace zeph {

// Builds the bytes that bring a terminal to a new state, remembering where its cursor is and
// which colours are set so that it sends only what changes. Rows and columns are 1-based.
class EscapeWriter {
  public:
    explicit EscapeWriter(ColourDepth depth);

    const std::string& bytes() const { return out_; }
    std::string take();
    // The terminal's cursor and colours are no longer known (after a redraw, a resume).
    void forget();
    // Only where the terminal's cursor is is no longer known.
    void forget_position() { col_ = row_ = 0; }

    void move_to(int col, int row);
    // A PC attribute in explicit colours; the blink bit as the terminal's blink.
    void attribute(std::uint8_t attr);
    // The terminal's own colours.
    void default_colours();
    // A CP437 code at the cursor, as its glyph.
    void glyph(std::uint8_t code);
    // Moves rows top..bottom by count inside a scroll region (down: insert lines at top).
    // The region stays set afterwards: the next scroll of the same rows costs a line feed.
    void scroll(int top, int bottom, bool down, int count);
    // The PC attribute the terminal's colours are set to now, or a negative value.
    int current_attribute() const { return attr_; }
    void clear_screen();
    void hide_cursor();
    // Shows the cursor at (col, row) in shape 0 hidden, 1 block, 2 underline.
    void cursor(int col, int row, int shape);
    // The plain-line phase: a byte at the terminal's cursor, like a command's output. Attribute
    // 07 is written in the terminal's own colours.
    void plain_byte(std::uint8_t code, std::uint8_t attr);
    void raw(std::string_view bytes) { out_ += bytes; }

  private:
    void sgr_colours(std::uint8_t attr, bool full);

    std::string out_;
    std::array<std::string, 16> fg_, bg_;  // SGR parameters of each PC colour
    int col_ = 0, row_ = 0;                // 0: not known
    enum : int { kUnknown = -1, kDefault = -2 };
    int attr_ = kUnknown;
    int shape_ = kUnknown;  // the cursor shape last set, 1 block or 2 underline
    int visible_ = kUnknown;
    int region_top_ = 0, region_bottom_ = 0;  // 0: not known
    std::uint8_t last_plain_ = 0;
};

}  // namespace zeph
