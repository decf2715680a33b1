#include "console/terminal/private/shown_screen.h"

#include <algorithm>
#include <cstdlib>

namespace zeph {
namespace {

constexpr int kCols = ScreenModel::kColumns;
// Unchanged cells between two changes are sent again when that is shorter than a cursor move.
constexpr int kMaxGap = 4;
// Erasing to the end of the row (3 bytes and perhaps a colour) pays from this many blanks.
constexpr int kMinErase = 4;

bool blank(std::uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 255;
}

}  // namespace

void ShownScreen::invalidate() {
    cells_.fill(Cell{});
}

void ShownScreen::replay(int top, int bottom, bool down, int count, EscapeWriter& w) {
    count = std::min(count, bottom - top + 1);
    w.hide_cursor();
    w.scroll(top, bottom, down, count);
    // The freed rows are blanks in the current colours where the terminal erases in them.
    const int attr = w.current_attribute();
    const Cell freed = attr >= 0 && w.erases_as(static_cast<std::uint8_t>(attr))
                           ? Cell{' ', static_cast<std::uint8_t>(attr), true}
                           : Cell{};
    const int moved = bottom - top + 1 - count;
    auto row_begin = [&](int row) { return cells_.begin() + (row - 1) * kCols; };
    if (down) {
        std::move_backward(row_begin(top), row_begin(top + moved), row_begin(bottom + 1));
        std::fill(row_begin(top), row_begin(top + count), freed);
    } else {
        std::move(row_begin(top + count), row_begin(bottom + 1), row_begin(top));
        std::fill(row_begin(top + moved), row_begin(bottom + 1), freed);
    }
}

void ShownScreen::feed(const ScreenModel& screen, const Block& b, const ScreenView& view,
                       EscapeWriter& w) {
    // The row at the edge is drawn from a copy of the screen that has there the line coming in.
    ScreenModel stage = screen;
    const int edge = b.down ? b.top : b.bottom;
    std::vector<bool> edge_only(screen.rows() + 1, false);
    edge_only[edge] = true;
    for (int k = 1; k <= b.count; ++k) {
        // The line that is at row `source` once all count have come in.
        const int source = b.down ? b.top + b.count - k : b.bottom - b.count + k;
        std::copy_n(screen.bytes().begin() + ScreenModel::offset(1, source), kCols * 2,
                    stage.bytes().begin() + ScreenModel::offset(1, edge));
        // The freed row is blank in the current colours: those the line ends in, where they
        // show another blank.
        const std::uint8_t end = screen.attr_at(kCols, source);
        const int attr = w.current_attribute();
        if (w.erases_as(end) &&
            (attr < 0 || w.blank_look(end) != w.blank_look(static_cast<std::uint8_t>(attr))))
            w.attribute(end);
        replay(b.top, b.bottom, b.down, 1, w);
        draw_changes(stage, edge_only, view, false, w);
    }
}

bool ShownScreen::differs(const Cell& shown, std::uint8_t ch, std::uint8_t attr,
                          const EscapeWriter& w) {
    if (!shown.known) return true;
    if (blank(ch) && blank(shown.ch)) return w.blank_look(attr) != w.blank_look(shown.attr);
    return ch != shown.ch || attr != shown.attr;
}

bool ShownScreen::changed(const ScreenModel& screen, int col, int row, const ScreenView& view,
                          const EscapeWriter& w) const {
    if (col == view.first_column + view.columns - 1 && row == view.first_row + view.rows - 1 &&
        !w.can_write_last_cell())
        return false;
    return differs(at(col, row), screen.char_at(col, row), screen.attr_at(col, row), w);
}

void ShownScreen::collect_runs(const ScreenModel& screen, int row, const ScreenView& view,
                               const EscapeWriter& w, std::vector<Run>& runs) const {
    const std::size_t row_start = runs.size();
    const int last = view.first_column + view.columns - 1;
    for (int col = view.first_column; col <= last; ++col) {
        if (!changed(screen, col, row, view, w)) continue;
        int end = col;
        for (int c = col + 1; c <= last && c - end <= kMaxGap + 1; ++c)
            if (changed(screen, c, row, view, w)) end = c;
        runs.push_back({row, col, end});
        col = end;
    }
    if (runs.size() == row_start || !w.can_erase_line()) return;
    // The blanks that end the row as the terminal shows it, in one look that erasing gives.
    const std::uint8_t attr = screen.attr_at(last, row);
    if (!w.erases_as(attr)) return;
    int from = last + 1;
    while (from > view.first_column && blank(screen.char_at(from - 1, row)) &&
           w.blank_look(screen.attr_at(from - 1, row)) == w.blank_look(attr))
        --from;
    int to_change = 0;
    for (int c = from; c <= last; ++c) to_change += changed(screen, c, row, view, w);
    if (to_change < kMinErase) return;
    // The first run reaching the blanks erases them, and any run after it goes.
    auto carrier = std::find_if(runs.begin() + static_cast<std::ptrdiff_t>(row_start), runs.end(),
                                [&](const Run& r) { return r.last >= from; });
    carrier->erase_from = std::max(carrier->first, from);
    carrier->last = last;
    runs.erase(carrier + 1, runs.end());
}

bool ShownScreen::run_in_attribute(const ScreenModel& screen, const Run& run, int attr) const {
    for (int c = run.first; c <= run.last; ++c)
        if (screen.attr_at(c, run.row) != attr) return false;
    return true;
}

int ShownScreen::lead_in(const ScreenModel& screen, const Run& run, const ScreenView& view,
                         const EscapeWriter& w) const {
    // From the cursor's column on the same row, or from the first column after a CR, the
    // unchanged cells before the run cost less than a move, when they need no colour change.
    if (w.row() == 0 || w.row() + view.first_row - 1 != run.row) return run.first;
    const int cursor = w.column() == 0 ? 0 : w.column() + view.first_column - 1;
    if (cursor == run.first) return run.first;
    const int from = cursor != 0 && cursor < run.first ? cursor : view.first_column;
    if (run.first - from > kMaxGap) return run.first;
    for (int c = from; c < run.first; ++c)
        if (screen.attr_at(c, run.row) != screen.attr_at(run.first, run.row)) return run.first;
    return from;
}

void ShownScreen::draw_run(const ScreenModel& screen, const Run& run, const ScreenView& view,
                           bool keep, EscapeWriter& w) {
    w.hide_cursor();  // no cursor flickering over the cells being drawn
    const int y = run.row - view.first_row + 1;
    auto x = [&](int col) { return col - view.first_column + 1; };
    const int first = lead_in(screen, run, view, w);
    const std::uint8_t first_attr = screen.attr_at(first, run.row);
    if (blank(screen.char_at(first, run.row))) {
        w.move_to(x(first), y);
    } else {
        w.reach(x(first), y, first_attr);
        if (keep) w.save_cursor();
    }
    const int written = run.erase_from ? run.erase_from - 1 : run.last;
    for (int c = first; c <= written;) {
        const std::uint8_t ch = screen.char_at(c, run.row), attr = screen.attr_at(c, run.row);
        int same = 1;
        while (c + same <= written && screen.char_at(c + same, run.row) == ch &&
               screen.attr_at(c + same, run.row) == attr)
            ++same;
        // Blanks between two words of one attribute stay in it (an underline goes on under
        // them); other blanks take the look they need and nothing more.
        const int next = c + same, current = w.current_attribute();
        const bool inside = next <= written && !blank(screen.char_at(next, run.row)) &&
                            screen.attr_at(next, run.row) == current &&
                            w.blank_look(attr) == w.blank_look(static_cast<std::uint8_t>(current));
        if (!blank(ch)) {
            w.attribute(attr);
        } else if (!inside) {
            w.attribute(w.blank_attribute(attr));
        }
        w.glyph(ch, same);
        for (int i = 0; i < same; ++i) at(c + i, run.row) = Cell{ch, attr, true};
        c += same;
    }
    if (run.erase_from) {
        w.move_to(x(run.erase_from), y);
        w.attribute(w.blank_attribute(screen.attr_at(run.erase_from, run.row)));
        w.erase_line();
        for (int c = run.erase_from; c <= run.last; ++c)
            at(c, run.row) = Cell{screen.char_at(c, run.row), screen.attr_at(c, run.row), true};
    }
    // At a narrow terminal's right edge the cursor stays put, where the writer cannot know it.
    if (view.columns < kCols && written == view.first_column + view.columns - 1)
        w.forget_position();
}

void ShownScreen::draw_changes(const ScreenModel& screen, const std::vector<bool>& rows,
                               const ScreenView& view, bool only_current, EscapeWriter& w,
                               const std::vector<bool>* keep) {
    std::vector<Run> runs;
    for (int row = view.first_row; row < view.first_row + view.rows; ++row)
        if (rows[row]) collect_runs(screen, row, view, w, runs);
    // Runs in the colours the terminal already has go first: a small update (a line moved
    // and the status figures) then changes colours once, not twice.
    const int attr = w.current_attribute();
    auto current = std::stable_partition(
        runs.begin(), runs.end(), [&](const Run& r) { return run_in_attribute(screen, r, attr); });
    if (only_current) runs.erase(current, runs.end());
    // The last of the kept rows' runs is kept where it needs other colours than the terminal
    // has: the cursor is saved once there, at what changes most often (a line number after
    // the percentage before it).
    const Run* kept = nullptr;
    for (const Run& r : runs)
        if (keep && (*keep)[r.row]) kept = &r;
    if (kept && run_in_attribute(screen, *kept, attr)) kept = nullptr;
    for (const Run& r : runs) draw_run(screen, r, view, &r == kept, w);
}

std::vector<std::vector<ShownScreen::Block>> ShownScreen::scroll_options(
    const ScreenModel& screen, const EscapeWriter& w) const {
    const int rows = screen.rows();
    std::vector<bool> known(rows + 1, true), changed(rows + 1, false), empty(rows + 1, true);
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= kCols; ++col) {
            const std::uint8_t ch = screen.char_at(col, row);
            known[row] = known[row] && at(col, row).known;
            changed[row] = changed[row] || differs(at(col, row), ch, screen.attr_at(col, row), w);
            empty[row] = empty[row] && blank(ch);
        }
    }
    // Whether new row `row` is what the terminal shows on row `shown`.
    auto shows = [&](int row, int shown) {
        for (int col = 1; col <= kCols; ++col)
            if (differs(at(col, shown), screen.char_at(col, row), screen.attr_at(col, row), w))
                return false;
        return true;
    };
    std::vector<std::vector<Block>> options;
    for (int top = 1; top <= rows; ++top) {
        if (!known[top] || !changed[top]) continue;
        // A block of changed rows, through the empty rows among them (a blank line of a page
        // that happens to stay).
        int bottom = top;
        for (int row = top + 1; row <= rows && known[row] && (changed[row] || empty[row]); ++row)
            if (changed[row]) bottom = row;
        const int height = bottom - top + 1;
        if (height >= 2) {
            // votes[d + height]: the new rows shown d rows below their place (d < 0: above).
            std::vector<int> votes(2 * height + 1, 0);
            for (int row = top; row <= bottom; ++row)
                if (changed[row] && !empty[row])
                    for (int shown = top; shown <= bottom; ++shown)
                        if (shown != row && shows(row, shown)) ++votes[shown - row + height];
            std::vector<Block> found;
            for (int pick = 0; pick < 2; ++pick) {
                const auto most = std::max_element(votes.begin(), votes.end());
                if (*most == 0) break;
                const int d = static_cast<int>(most - votes.begin()) - height;
                found.push_back({top, bottom, std::abs(d), d < 0});
                *most = 0;
            }
            // The block drawn anew: every line fed in.
            found.push_back({top, bottom, height, false});
            found.push_back({top, bottom, height, true});
            options.push_back(std::move(found));
        }
        top = bottom;
    }
    return options;
}

void ShownScreen::draw(const ScreenModel& screen, const std::vector<Block>& blocks, bool feed_lines,
                       const ScreenView& view, EscapeWriter& w) {
    std::vector<bool> outside(screen.rows() + 1, true);
    for (const Block& b : blocks)
        for (int row = b.top; row <= b.bottom; ++row) outside[row] = false;
    // The rows no scroll moves can change first where the cursor and colours are at hand
    // (the status figures after the last line's).
    if (!blocks.empty()) draw_changes(screen, outside, view, true, w);
    for (const Block& b : blocks) {
        if (feed_lines) {
            feed(screen, b, view, w);
        } else {
            replay(b.top, b.bottom, b.down, b.count, w);
        }
    }
    // After a scroll the rows around it (the status figures) change again on the next one:
    // where one needed a colour change, the cursor is saved there to come back with a restore.
    draw_changes(screen, std::vector<bool>(screen.rows() + 1, true), view, false, w,
                 blocks.empty() ? nullptr : &outside);
    const int col = screen.cursor_column(), row = screen.cursor_row();
    if (view.shows(col, row)) {
        w.cursor(col - view.first_column + 1, row - view.first_row + 1, screen.cursor_shape());
    } else {
        w.cursor(1, 1, 0);
    }
}

void ShownScreen::draw_shortest(const ScreenModel& screen, const ScreenView& view,
                                EscapeWriter& w) {
    const std::vector<std::vector<Block>> blocks = scroll_options(screen, w);
    if (blocks.empty()) {
        draw(screen, {}, false, view, w);
        return;
    }
    ShownScreen best = *this;
    EscapeWriter best_writer = w;
    best.draw(screen, {}, false, view, best_writer);
    // Block by block, the scroll that shortens the update most, given those already chosen.
    std::vector<Block> chosen;
    for (const std::vector<Block>& options : blocks) {
        std::vector<Block> kept = chosen;
        for (const Block& b : options) {
            std::vector<Block> plan = chosen;
            plan.push_back(b);
            ShownScreen tried = *this;
            EscapeWriter tried_writer = w;
            tried.draw(screen, plan, true, view, tried_writer);
            if (tried_writer.bytes().size() < best_writer.bytes().size()) {
                best = tried;
                best_writer = std::move(tried_writer);
                kept = std::move(plan);
            }
        }
        chosen = std::move(kept);
    }
    *this = best;
    w = std::move(best_writer);
}

void ShownScreen::update(const ScreenModel& screen, const std::vector<ScreenModel::Scroll>& scrolls,
                         EscapeWriter& w, const ScreenView& view) {
    std::vector<Block> blocks;
    // A cut view has no terminal rows for what scrolled out of it: the cells are redrawn.
    for (std::size_t i = 0; view.whole() && i < scrolls.size();) {
        const auto& s = scrolls[i];
        std::size_t j = i + 1;
        while (j < scrolls.size() && scrolls[j].down == s.down &&
               scrolls[j].area.top == s.area.top && scrolls[j].area.bottom == s.area.bottom &&
               scrolls[j].area.left == s.area.left && scrolls[j].area.right == s.area.right)
            ++j;
        // Only whole-width blocks: the terminal's region spans every column.
        if (w.can_scroll() && s.area.left == 1 && s.area.right == kCols &&
            s.area.top < s.area.bottom)
            blocks.push_back({s.area.top, s.area.bottom, static_cast<int>(j - i), s.down});
        i = j;
    }
    if (blocks.empty() && view.whole() && w.can_scroll()) {
        draw_shortest(screen, view, w);
    } else {
        draw(screen, blocks, false, view, w);
    }
}

}  // namespace zeph
