#include "console/terminal/shown_screen.h"

#include <algorithm>

namespace zeph {
namespace {

constexpr int kCols = ScreenModel::kColumns;
// Unchanged cells between two changes are sent again when that is shorter than a cursor move.
constexpr int kMaxGap = 4;

}  // namespace

void ShownScreen::invalidate() {
    cells_.fill(Cell{});
}

void ShownScreen::replay(int top, int bottom, bool down, int count, EscapeWriter& w) {
    count = std::min(count, bottom - top + 1);
    w.hide_cursor();
    w.scroll(top, bottom, down, count);
    const int moved = bottom - top + 1 - count;
    auto row_begin = [&](int row) { return cells_.begin() + (row - 1) * kCols; };
    if (down) {
        std::move_backward(row_begin(top), row_begin(top + moved), row_begin(bottom + 1));
        std::fill(row_begin(top), row_begin(top + count), Cell{});
    } else {
        std::move(row_begin(top + count), row_begin(bottom + 1), row_begin(top));
        std::fill(row_begin(top + moved), row_begin(bottom + 1), Cell{});
    }
}

void ShownScreen::collect_runs(const ScreenModel& screen, int row, const ScreenView& view,
                               std::vector<Run>& runs) {
    auto changed = [&](int col) {
        return !(at(col, row) == Cell{screen.char_at(col, row), screen.attr_at(col, row), true});
    };
    const int last = view.first_column + view.columns - 1;
    for (int col = view.first_column; col <= last; ++col) {
        if (!changed(col)) continue;
        int end = col;
        for (int c = col + 1; c <= last && c - end <= kMaxGap + 1; ++c)
            if (changed(c)) end = c;
        runs.push_back({row, col, end});
        col = end;
    }
}

bool ShownScreen::run_in_attribute(const ScreenModel& screen, const Run& run, int attr) const {
    for (int c = run.first; c <= run.last; ++c)
        if (screen.attr_at(c, run.row) != attr) return false;
    return true;
}

void ShownScreen::draw_run(const ScreenModel& screen, const Run& run, const ScreenView& view,
                           EscapeWriter& w) {
    w.hide_cursor();  // no cursor flickering over the cells being drawn
    w.move_to(run.first - view.first_column + 1, run.row - view.first_row + 1);
    for (int c = run.first; c <= run.last; ++c) {
        Cell cell{screen.char_at(c, run.row), screen.attr_at(c, run.row), true};
        w.attribute(cell.attr);
        w.glyph(cell.ch);
        at(c, run.row) = cell;
    }
    // At a narrow terminal's right edge the cursor stays put, where the writer cannot know it.
    if (view.columns < kCols && run.last == view.first_column + view.columns - 1)
        w.forget_position();
}

void ShownScreen::update(const ScreenModel& screen, const std::vector<ScreenModel::Scroll>& scrolls,
                         EscapeWriter& w, const ScreenView& view) {
    // A cut view has no terminal rows for what scrolled out of it: the cells are redrawn.
    for (std::size_t i = 0; view.whole() && i < scrolls.size();) {
        const auto& s = scrolls[i];
        std::size_t j = i + 1;
        while (j < scrolls.size() && scrolls[j].down == s.down &&
               scrolls[j].area.top == s.area.top && scrolls[j].area.bottom == s.area.bottom &&
               scrolls[j].area.left == s.area.left && scrolls[j].area.right == s.area.right)
            ++j;
        // Only whole-width blocks: the terminal's region spans every column.
        if (s.area.left == 1 && s.area.right == kCols && s.area.top < s.area.bottom) {
            replay(s.area.top, s.area.bottom, s.down, static_cast<int>(j - i), w);
        }
        i = j;
    }
    std::vector<Run> runs;
    for (int row = view.first_row; row < view.first_row + view.rows; ++row)
        collect_runs(screen, row, view, runs);
    // Runs in the colours the terminal already has go first: a small update (a line moved
    // and the status figures) then changes colours once, not twice.
    const int attr = w.current_attribute();
    std::stable_partition(runs.begin(), runs.end(),
                          [&](const Run& r) { return run_in_attribute(screen, r, attr); });
    for (const Run& r : runs) draw_run(screen, r, view, w);
    const int col = screen.cursor_column(), row = screen.cursor_row();
    if (view.shows(col, row)) {
        w.cursor(col - view.first_column + 1, row - view.first_row + 1, screen.cursor_shape());
    } else {
        w.cursor(1, 1, 0);
    }
}

}  // namespace zeph
