/*
 * Keeps the text cells and carries out the conio operations on them. Operations that change cells
 * or move the cursor end in touch(), and line moves also queue a Scroll record until take_scrolls
 * collects it. The cursor is stored relative to the window, so cell access goes through
 * cursor_column and cursor_row.
 */
#include "console/screen_model.h"

#include <cstring>

namespace zeph {

ScreenModel::ScreenModel() {
    reset();
}

// The height is kept: only set_rows changes it. Blanking goes up to kMaxBytes, so rows beyond the
// current height are blank as well.
void ScreenModel::reset() {
    for (int i = 0; i < kMaxBytes; i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
    win_ = {1, 1, kColumns, rows_};
    cur_x_ = cur_y_ = 1;
    attr_ = 0x07;
    cursor_shape_ = 2;
    scrolls_.clear();
    touch();
}

void ScreenModel::set_rows(int rows) {
    if (rows < kMinRows || rows > kMaxRows || rows == rows_) return;
    // Going from 50 rows to 25 blanks rows 26 onwards, so that growing again later does not bring
    // old text back.
    for (int i = offset(1, rows + 1); i < kMaxBytes; i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
    // The cursor's screen position must be read before win_ changes, as it is computed from the
    // window's corner.
    const int row = cursor_row(), col = cursor_column();
    rows_ = rows;
    win_ = {1, 1, kColumns, rows_};
    cur_x_ = col;
    cur_y_ = row > rows_ ? rows_ : row;
    scrolls_.clear();
    touch();
}

void ScreenModel::window(int l, int t, int r, int b) {
    if (l > r || t > b || l < 1 || t < 1 || r > kColumns || b > rows_) return;
    win_ = {l, t, r, b};
    cur_x_ = cur_y_ = 1;
    touch();
}

void ScreenModel::gotoxy(int x, int y) {
    if (x < 1 || y < 1 || x > win_.right - win_.left + 1 || y > win_.bottom - win_.top + 1) return;
    cur_x_ = x;
    cur_y_ = y;
    touch();
}

void ScreenModel::blank_row(int row, int left, int right) {
    for (int c = left; c <= right; ++c) {
        int o = offset(c, row);
        cells_[o] = ' ';
        cells_[o + 1] = attr_;
    }
}

void ScreenModel::clrscr() {
    for (int r = win_.top; r <= win_.bottom; ++r) blank_row(r, win_.left, win_.right);
    cur_x_ = cur_y_ = 1;
    touch();
}

void ScreenModel::clreol() {
    blank_row(cursor_row(), cursor_column(), win_.right);
    touch();
}

// Rows are copied one by one so that columns outside the window stay put. Moving down starts with
// the last row and moving up with the first, or a row would be overwritten before it was copied. A
// count of 0 moves nothing.
void ScreenModel::move_rows(int from_row, int to_row, int count) {
    const int width = (win_.right - win_.left + 1) * 2;
    if (to_row > from_row) {
        for (int i = count - 1; i >= 0; --i)
            std::memmove(&cells_[offset(win_.left, to_row + i)],
                         &cells_[offset(win_.left, from_row + i)], width);
    } else {
        for (int i = 0; i < count; ++i)
            std::memmove(&cells_[offset(win_.left, to_row + i)],
                         &cells_[offset(win_.left, from_row + i)], width);
    }
}

void ScreenModel::insline() {
    const int row = cursor_row();
    // With the cursor on row 5 and the window ending at 25, the 20 rows 5 to 24 move to 6 to 25,
    // and the old row 25 is lost.
    move_rows(row, row + 1, win_.bottom - row);
    blank_row(row, win_.left, win_.right);
    scrolls_.push_back({{win_.left, row, win_.right, win_.bottom}, true});
    touch();
}

void ScreenModel::scroll_up(int top) {
    move_rows(top + 1, top, win_.bottom - top);
    blank_row(win_.bottom, win_.left, win_.right);
    scrolls_.push_back({{win_.left, top, win_.right, win_.bottom}, false});
    touch();
}

void ScreenModel::delline() {
    scroll_up(cursor_row());
}

// Colours above 15 add the blink bit: 20 on attribute 0x17 gives 0x94, red blinking on the same
// blue background. Lower colours clear that bit. Cells already written keep their attribute.
void ScreenModel::textcolor(int c) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x0F) | (c > 15 ? 0x80 : 0));
}

void ScreenModel::textbackground(int c) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((c & 0x07) << 4));
}

bool ScreenModel::put(std::uint8_t ch) {
    const int width = win_.right - win_.left + 1;
    const int height = win_.bottom - win_.top + 1;
    auto line_feed = [&] {
        if (cur_y_ < height) {
            ++cur_y_;
        } else {
            scroll_up(win_.top);
        }
    };
    switch (ch) {
        case 7:
            return true;
        case 8:
            if (cur_x_ > 1) --cur_x_;
            break;
        case 10:
            line_feed();
            break;
        case 13:
            cur_x_ = 1;
            break;
        default: {
            int o = offset(cursor_column(), cursor_row());
            cells_[o] = ch;
            cells_[o + 1] = attr_;
            // The wrap happens as soon as the last column is filled, so a character in the
            // window's bottom right corner scrolls it at once.
            if (++cur_x_ > width) {
                cur_x_ = 1;
                line_feed();
            }
        }
    }
    touch();
    return false;
}

void ScreenModel::putcell(unsigned off, std::uint8_t ch, std::uint8_t attr) {
    if (off + 1 >= static_cast<unsigned>(byte_count())) return;
    cells_[off] = ch;
    cells_[off + 1] = attr;
    touch();
}

std::vector<ScreenModel::Scroll> ScreenModel::take_scrolls() {
    std::vector<Scroll> out;
    out.swap(scrolls_);
    return out;
}

}  // namespace zeph
