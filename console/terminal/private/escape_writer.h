#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "console/terminal/private/colours.h"
#include "console/terminal/private/terminal_caps.h"

namespace zeph {

// Builds the bytes that bring a terminal to a new state, remembering where its cursor is, which
// colours are set and which scroll region holds, so that it sends only what changes. The
// sequences are the terminal's own (TerminalCaps). Rows and columns are 1-based.
class EscapeWriter {
  public:
    explicit EscapeWriter(ColourDepth depth, TerminalCaps caps = {});

    const std::string& bytes() const { return out_; }
    std::string take();
    // The terminal's cursor and colours are no longer known (after a redraw, a resume).
    void forget();
    // Only where the terminal's cursor is is no longer known.
    void forget_position() { col_ = row_ = 0; }

    void move_to(int col, int row);
    // Moves to (col, row) in the colours of attr: by restoring the saved cursor where that is
    // shorter than a move and a colour change. Whether it restored.
    bool reach(int col, int row, std::uint8_t attr);
    // Saves the cursor with its colours, for reach() to come back to (where the terminal can).
    void save_cursor();
    // A PC attribute in explicit colours; the blink bit as the terminal's blink.
    void attribute(std::uint8_t attr);
    // The terminal's own colours.
    void default_colours();
    // A CP437 code at the cursor, as its glyph; count of them in a row (an ASCII one repeated
    // by the terminal where it can and that is shorter).
    void glyph(std::uint8_t code, int count = 1);
    // The cursor's column and row, 0 where not known.
    int column() const { return col_; }
    int row() const { return row_; }
    // Erases from the cursor to the end of its row, in the current attribute.
    void erase_line();
    // Whether erase_line() (and a scroll's freed rows) shows blanks in attr exactly.
    bool erases_as(std::uint8_t attr) const;
    // The attribute to write a blank in attr with: its background; the foreground and blink,
    // which a blank does not show, as the terminal has them (in monochrome none, or the blank
    // would be underlined).
    std::uint8_t blank_attribute(std::uint8_t attr) const;
    // What a blank cell in attr looks like: two attributes with the same look show the same
    // blank.
    int blank_look(std::uint8_t attr) const;
    bool can_erase_line() const { return !caps_.erase_line.empty(); }
    // Writing the bottom-right cell does not scroll the screen.
    bool can_write_last_cell() const { return !caps_.autowrap_off.empty() || caps_.wraps_late; }
    // The terminal can move rows inside a scroll region.
    bool can_scroll() const { return !caps_.scroll_region.empty(); }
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
    const TerminalCaps& caps() const { return caps_; }

  private:
    // What moves the cursor from (from_col, from_row) to (col, row); 0: not known.
    std::string move_sequence(int from_col, int from_row, int col, int row) const;
    std::string colour_sequence(std::uint8_t attr) const;
    std::string sgr_colours(std::uint8_t attr, bool full) const;

    ColourDepth depth_;
    TerminalCaps caps_;
    std::string out_;
    std::array<std::string, 16> fg_, bg_;  // SGR parameters of each PC colour
    int col_ = 0, row_ = 0;                // 0: not known
    enum : int { kUnknown = -1, kDefault = -2 };
    int attr_ = kUnknown;
    int shape_ = kUnknown;  // the cursor shape last set, 1 block or 2 underline
    int visible_ = kUnknown;
    int region_top_ = 0, region_bottom_ = 0;  // 0: not known
    struct Saved {
        int col = 0, row = 0, attr = kUnknown;  // row 0: nothing saved
    } saved_;
    std::uint8_t last_plain_ = 0;
};

}  // namespace zeph
