#include "console/terminal/private/escape_writer.h"

#include "console/cp437.h"
#include "console/screen_model.h"

namespace zeph {

EscapeWriter::EscapeWriter(ColourDepth depth, TerminalCaps caps)
    : depth_(depth), caps_(std::move(caps)) {
    for (int c = 0; c < 16; ++c) {
        append_colour(fg_[c], c, false, depth);
        append_colour(bg_[c], c, true, depth);
    }
}

std::string EscapeWriter::take() {
    std::string s;
    s.swap(out_);
    return s;
}

void EscapeWriter::forget() {
    col_ = row_ = 0;
    attr_ = kUnknown;
    shape_ = kUnknown;
    visible_ = kUnknown;
    region_top_ = region_bottom_ = 0;
    saved_ = {};
}

std::string EscapeWriter::move_sequence(int from_col, int from_row, int col, int row) const {
    if (from_row == row && from_col == col) return {};
    // A line feed moves down without scrolling unless the cursor is on the region's last row.
    const bool feed = row == from_row + 1 && from_col != 0 && region_bottom_ != 0 &&
                      from_row != region_bottom_ && from_row < ScreenModel::kRows;
    std::string s;
    if (!caps_.ansi_cursor) {
        s = expand(caps_.cursor_address, row - 1, col - 1);
    } else if (from_row == row && col == 1) {
        s = '\r';  // from any column, even one not known
    } else if (from_row == row && col == from_col - 1) {
        s = '\b';
    } else if (from_row == row && from_col != 0 && col > from_col) {
        s = "\x1b[";
        if (col - from_col > 1) s += std::to_string(col - from_col);
        s += 'C';
    } else if (from_row == row && from_col != 0 && col < 10) {
        // Back to a column near the start: shorter than an address.
        s = "\r\x1b[";
        if (col - 1 > 1) s += std::to_string(col - 1);
        s += 'C';
    } else if (feed && (col == 1 || col == from_col)) {
        s = col == from_col ? "\n" : "\r\n";
    } else {
        s = "\x1b[" + std::to_string(row);
        if (col > 1) s += ';' + std::to_string(col);
        s += 'H';
        // Back along the row: shorter than an address away from the top rows.
        std::string back = "\x1b[" + std::to_string(from_col - col) + 'D';
        if (from_row == row && from_col != 0 && col < from_col && back.size() < s.size()) s = back;
    }
    return s;
}

void EscapeWriter::move_to(int col, int row) {
    out_ += move_sequence(col_, row_, col, row);
    col_ = col;
    row_ = row;
}

bool EscapeWriter::reach(int col, int row, std::uint8_t attr) {
    bool restored = false;
    if (saved_.row != 0 && saved_.attr == attr) {
        const std::size_t direct =
            move_sequence(col_, row_, col, row).size() + colour_sequence(attr).size();
        const std::size_t back =
            caps_.restore_cursor.size() + move_sequence(saved_.col, saved_.row, col, row).size();
        if (back < direct) {
            out_ += caps_.restore_cursor;
            col_ = saved_.col;
            row_ = saved_.row;
            attr_ = saved_.attr;
            restored = true;
        }
    }
    move_to(col, row);
    attribute(attr);
    return restored;
}

void EscapeWriter::save_cursor() {
    if (caps_.save_cursor.empty() || col_ == 0 || row_ == 0 || attr_ < 0) return;
    if (saved_.col == col_ && saved_.row == row_ && saved_.attr == attr_) return;
    out_ += caps_.save_cursor;
    saved_ = {col_, row_, attr_};
}

std::string EscapeWriter::sgr_colours(std::uint8_t attr, bool full) const {
    if (depth_ == ColourDepth::monochrome) {
        const std::string style = monochrome_sgr(attr);
        if (full || style != monochrome_sgr(static_cast<std::uint8_t>(attr_)))
            return "\x1b[" + style + 'm';
        return {};
    }
    const int old = attr_;
    std::string params;
    auto add = [&](const std::string& p) {
        if (!params.empty()) params += ';';
        params += p;
    };
    if (full) {
        add("0");
        if (attr & 0x80) add("5");
    } else if ((old ^ attr) & 0x80) {
        add(attr & 0x80 ? "5" : "25");
    }
    if (full || ((old ^ attr) & 0x0F)) add(fg_[attr & 0x0F]);
    if (full || ((old ^ attr) & 0x70)) add(bg_[(attr >> 4) & 7]);
    return "\x1b[" + params + 'm';
}

std::string EscapeWriter::colour_sequence(std::uint8_t attr) const {
    if (attr_ == attr) return {};
    return sgr_colours(attr, attr_ < 0);
}

void EscapeWriter::attribute(std::uint8_t attr) {
    out_ += colour_sequence(attr);
    attr_ = attr;
}

void EscapeWriter::default_colours() {
    if (attr_ == kDefault) return;
    out_ += "\x1b[0m";
    attr_ = kDefault;
}

void EscapeWriter::glyph(std::uint8_t code, int count) {
    const std::size_t start = out_.size();
    append_cp437(out_, code);
    const std::size_t size = out_.size() - start;
    // Only an ASCII character is repeated: tmux repeats no other (nor do many terminals), and
    // a glyph not repeated shifts the rest of the row left.
    const std::string rep = "\x1b[" + std::to_string(count - 1) + 'b';
    if (count > 1 && caps_.repeats && size == 1 && rep.size() < size * (count - 1)) {
        out_ += rep;
    } else {
        for (int i = 1; i < count; ++i) out_.append(out_, start, size);
    }
    // At the right edge the terminal's cursor stays, or waits to wrap: not known. Where it
    // wraps at once, not even its row is.
    if (col_ != 0 && (col_ += count) > ScreenModel::kColumns) {
        col_ = 0;
        if (!can_write_last_cell()) row_ = 0;
    }
}

void EscapeWriter::erase_line() {
    out_ += caps_.erase_line;
}

bool EscapeWriter::erases_as(std::uint8_t attr) const {
    if (depth_ == ColourDepth::monochrome) return blank_look(attr) == 0;
    return caps_.erase_in_colour;
}

std::uint8_t EscapeWriter::blank_attribute(std::uint8_t attr) const {
    if (depth_ == ColourDepth::monochrome)  // plain, or plain reverse: black on grey
        return static_cast<std::uint8_t>((attr & 0x70) ? attr & 0x70 : 0x07);
    if (attr_ < 0) return attr;
    return static_cast<std::uint8_t>((attr & 0x70) | (attr_ & 0x8F));
}

int EscapeWriter::blank_look(std::uint8_t attr) const {
    if (depth_ != ColourDepth::monochrome) return (attr >> 4) & 7;
    // A blank (written without underline) shows only reverse video.
    return (attr & 0x70) != 0 ? 1 : 0;
}

void EscapeWriter::scroll(int top, int bottom, bool down, int count) {
    if (region_top_ != top || region_bottom_ != bottom) {
        out_ += expand(caps_.scroll_region, top - 1, bottom - 1);
        region_top_ = top;
        region_bottom_ = bottom;
        col_ = row_ = caps_.ansi_cursor ? 1 : 0;  // setting the region homes the cursor
    }
    const std::string& one = down ? caps_.scroll_reverse : caps_.scroll_forward;
    const std::string& many = down ? caps_.insert_lines : caps_.delete_lines;
    if (count == 1 || many.empty()) {
        // A line feed on the region's last row scrolls it up, a reverse index on its first row
        // down, whatever the column; the cursor stays on the freed row.
        const int edge = down ? top : bottom;
        if (row_ != edge) move_to(1, edge);
        for (int i = 0; i < count; ++i) out_ += one;
        return;
    }
    move_to(1, top);
    out_ += expand(many, count);
    col_ = 0;  // some terminals go to the first column, some do not
}

void EscapeWriter::clear_screen() {
    default_colours();
    out_ += caps_.clear;
    col_ = row_ = 1;
}

void EscapeWriter::hide_cursor() {
    if (visible_ == 0) return;
    out_ += caps_.hide_cursor;
    visible_ = 0;
}

void EscapeWriter::cursor(int col, int row, int shape) {
    if (shape == 0) {
        hide_cursor();
        return;
    }
    move_to(col, row);
    if (visible_ != 1) {
        out_ += caps_.show_cursor;
        visible_ = 1;
        // More than DECTCEM (xterm's cnorm also stops the blinking): the shape goes again.
        if (caps_.show_cursor != "\x1b[?25h") shape_ = kUnknown;
    }
    if (shape_ != shape) {
        out_ += shape == 1 ? caps_.block_cursor : caps_.underline_cursor;
        shape_ = shape;
    }
}

void EscapeWriter::plain_byte(std::uint8_t code, std::uint8_t attr) {
    const bool after_cr = last_plain_ == 13;
    last_plain_ = code;
    switch (code) {
        case 7:  // the bell rings on its own path
            return;
        case 8:
            out_ += '\b';
            return;
        case 10:
            // Colours end with the line, so a scroll does not paint the new line.
            default_colours();
            out_ += after_cr ? "\n" : "\r\n";
            return;
        case 13:
            out_ += '\r';
            return;
        default:
            if (attr == 0x07) {
                default_colours();
            } else {
                attribute(attr);
            }
            append_cp437(out_, code);
    }
}

}  // namespace zeph
