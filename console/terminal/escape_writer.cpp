#include "console/terminal/escape_writer.h"

#include "console/cp437.h"
#include "console/screen_model.h"

namespace zeph {

EscapeWriter::EscapeWriter(ColourDepth depth) {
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
}

void EscapeWriter::move_to(int col, int row) {
    if (row_ == row && col_ == col) return;
    if (row_ == row && col_ != 0 && col == 1) {
        out_ += '\r';
    } else if (row_ == row && col_ != 0 && col > col_) {
        out_ += "\x1b[";
        if (col - col_ > 1) out_ += std::to_string(col - col_);
        out_ += 'C';
    } else {
        out_ += "\x1b[" + std::to_string(row);
        if (col > 1) out_ += ';' + std::to_string(col);
        out_ += 'H';
    }
    col_ = col;
    row_ = row;
}

void EscapeWriter::sgr_colours(std::uint8_t attr, bool full) {
    const int old = attr_;
    out_ += "\x1b[";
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
    out_ += params + 'm';
}

void EscapeWriter::attribute(std::uint8_t attr) {
    if (attr_ == attr) return;
    sgr_colours(attr, attr_ < 0);
    attr_ = attr;
}

void EscapeWriter::default_colours() {
    if (attr_ == kDefault) return;
    out_ += "\x1b[0m";
    attr_ = kDefault;
}

void EscapeWriter::glyph(std::uint8_t code) {
    append_cp437(out_, code);
    // At the right edge the terminal's cursor stays, or waits to wrap: not known.
    if (col_ != 0 && ++col_ > ScreenModel::kColumns) col_ = 0;
}

void EscapeWriter::scroll(int top, int bottom, bool down, int count) {
    if (region_top_ != top || region_bottom_ != bottom) {
        out_ += "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
        region_top_ = top;
        region_bottom_ = bottom;
        col_ = row_ = 1;  // setting the region homes the cursor
    }
    if (count == 1) {
        // A line feed on the region's last row scrolls it up; a reverse index on its first
        // row scrolls it down. Either leaves the cursor on the freed row.
        move_to(1, down ? top : bottom);
        out_ += down ? "\x1bM" : "\n";
        return;
    }
    move_to(1, top);
    out_ += "\x1b[" + std::to_string(count) + (down ? 'L' : 'M');
}

void EscapeWriter::clear_screen() {
    default_colours();
    out_ += "\x1b[H\x1b[2J";
    col_ = row_ = 1;
}

void EscapeWriter::hide_cursor() {
    if (visible_ == 0) return;
    out_ += "\x1b[?25l";
    visible_ = 0;
}

void EscapeWriter::cursor(int col, int row, int shape) {
    if (shape == 0) {
        hide_cursor();
        return;
    }
    move_to(col, row);
    if (shape_ != shape) {
        // The PC's cursor blinks: DECSCUSR 1 is a blinking block, 3 a blinking underline.
        out_ += shape == 1 ? "\x1b[1 q" : "\x1b[3 q";
        shape_ = shape;
    }
    if (visible_ != 1) {
        out_ += "\x1b[?25h";
        visible_ = 1;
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
