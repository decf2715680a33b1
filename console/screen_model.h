#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace zeph {

// The colour text screen as the PC keeps it: 80 columns of 25 rows (4000 bytes, character then
// attribute for each cell), or of up to 60 rows in the taller text modes, plus the conio state
// around it (window, cursor, attribute, cursor shape). Coordinates are 1-based; the cursor is
// relative to the window.
class ScreenModel {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;  // the text mode every program starts in
    static constexpr int kMinRows = 20, kMaxRows = 60;
    static constexpr int kMaxBytes = kColumns * kMaxRows * 2;

    struct Rect {
        int left, top, right, bottom;  // screen coordinates, inclusive
    };
    // A block of rows that moved by one (the terminal replays it with its own scrolling).
    struct Scroll {
        Rect area;
        bool down;  // true: rows moved down (insline); false: up (delline, newline at bottom)
    };

    ScreenModel();

    // The cells of every row; those past rows() are blank.
    std::array<std::uint8_t, kMaxBytes>& bytes() { return cells_; }
    const std::array<std::uint8_t, kMaxBytes>& bytes() const { return cells_; }
    int rows() const { return rows_; }
    int byte_count() const { return rows_ * kColumns * 2; }
    std::uint8_t char_at(int col, int row) const { return cells_[offset(col, row)]; }
    std::uint8_t attr_at(int col, int row) const { return cells_[offset(col, row) + 1]; }
    static int offset(int col, int row) { return (row - 1) * kColumns * 2 + (col - 1) * 2; }

    // conio operations
    void window(int l, int t, int r, int b);
    void gotoxy(int x, int y);
    int wherex() const { return cur_x_; }
    int wherey() const { return cur_y_; }
    void clrscr();
    void clreol();
    void insline();
    void delline();
    void textcolor(int c);
    void textbackground(int c);
    void textattr(int a) { attr_ = static_cast<std::uint8_t>(a); }
    std::uint8_t attribute() const { return attr_; }
    // Writes one byte at the cursor with the control codes; returns true for a bell (7).
    bool put(std::uint8_t ch);
    void putcell(unsigned offset, std::uint8_t ch, std::uint8_t attr);
    void set_cursor_shape(int shape) { cursor_shape_ = shape; }
    int cursor_shape() const { return cursor_shape_; }
    const Rect& window_rect() const { return win_; }
    // The cursor in screen coordinates.
    int cursor_column() const { return win_.left + cur_x_ - 1; }
    int cursor_row() const { return win_.top + cur_y_ - 1; }

    // Every change sets the generation forward, so a display can tell what is new.
    std::uint64_t generation() const { return generation_; }
    // The scrolls since the last take_scrolls(), oldest first.
    std::vector<Scroll> take_scrolls();

    // Text mode set: blank grey-on-black screen, whole-screen window, cursor home, underline.
    void reset();
    // Another height (kMinRows to kMaxRows): the rows kept keep their cells, new ones are
    // blank, the window is the whole screen and the cursor stays within it.
    void set_rows(int rows);

  private:
    void blank_row(int row, int left, int right);
    void move_rows(int from_row, int to_row, int count);  // within the window's columns
    void scroll_up(int top);
    void touch() { ++generation_; }

    std::array<std::uint8_t, kMaxBytes> cells_{};
    int rows_ = kRows;
    Rect win_{1, 1, kColumns, kRows};
    int cur_x_ = 1, cur_y_ = 1;
    std::uint8_t attr_ = 0x07;
    int cursor_shape_ = 2;
    std::uint64_t generation_ = 0;
    std::vector<Scroll> scrolls_;
};

}  // namespace zeph
