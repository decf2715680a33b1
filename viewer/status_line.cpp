/*
 * Draws the figures, percentage and progress bar of the status bar, and supplies figure and
 * percentage helpers that the search and printing screens use too. draw_status_line takes the
 * page's position from the viewer's state, has percent_at rate it and passes the result to
 * draw_progress_bar. While the line count is unknown a question mark replaces the percentage and
 * the bar is left as it is.
 */
#include "viewer/status_line.h"

#include "console/conio.h"
#include "viewer/line_cells.h"

namespace viewer {

namespace {

constexpr int BAR_COLUMN = 19;
constexpr int BAR_CELLS = 20;

// Rounded halves upwards, exactly, in integers: in floating point 23 / 40 * 100 comes out
// just below 57.5.
int rounded_percent(unsigned __int128 part, unsigned __int128 whole) {
    if (whole == 0) return 0;
    // Adding whole before dividing by twice whole does the rounding: 23 of 40 gives (4600 + 40) /
    // 80 = 58.
    return static_cast<int>((200 * part + whole) / (2 * whole));
}

// Puts a blank in a cell that holds something, so that a shorter figure leaves no digit of a
// longer one behind, and a field that never held more stays as the image drew it.
void clear_cell(int column, int row) {
    unsigned char cell[2];
    if (gettext(column, row, column, row, cell) && cell[0] != ' ') {
        gotoxy(column, row);
        putch(' ');
    }
}

}  // namespace

int percent_read(line_number part, line_number whole) {
    // Tested before the casts, since a negative value would become a huge unsigned one.
    if (whole <= 0 || part < 0) return 0;
    return rounded_percent(static_cast<unsigned __int128>(part),
                           static_cast<unsigned __int128>(whole));
}

int percent_at(line_number line, std::int64_t row, std::int64_t rows, line_number count) {
    if (count <= 0 || line <= 0 || rows <= 0) return 0;
    using wide = unsigned __int128;
    wide part = static_cast<wide>(line - 1) * static_cast<wide>(rows) + static_cast<wide>(row + 1);
    return rounded_percent(part, static_cast<wide>(count) * static_cast<wide>(rows));
}

std::string figure_text(line_number value, bool more, std::size_t cells) {
    const std::string plus = more ? "+" : "";
    std::string text = std::to_string(value) + plus;
    // Each unit cuts off three digits without rounding: 1234567 with a plus in 6 cells becomes
    // 1234k+.
    for (const char* unit : {"k", "M", "G", "T", "P"}) {
        if (text.size() <= cells) break;
        value /= 1000;
        text = std::to_string(value) + unit + plus;
    }
    return text;
}

void write_figure(int column, int row, int width, line_number value, bool more) {
    const std::size_t w = static_cast<std::size_t>(width);
    // The text may spill one cell past the field on each side: at width 4, five characters also
    // take the cell on the right and six take both; shorter ones are right-aligned within the
    // field.
    std::string text = figure_text(value, more, w + 2);
    if (text.size() < w + 2) clear_cell(column - 1, row);
    if (text.size() < w + 1) clear_cell(column + width, row);
    gotoxy(text.size() == w + 2 ? column - 1 : column, row);
    cprintf("%*s", width, text.c_str());
}

void draw_status_line(viewer_state_t& state) {
    const int STATUS_ROW = screen_rows() - 1;
    window(1, 1, 80, screen_rows());
    set_colours(5, 0);
    gotoxy(44, STATUS_ROW);
    cputs("   ");
    gotoxy(44, STATUS_ROW);
    int percent = 0;
    if (state.count_known) {
        std::int64_t rows = state.bottom_line > 0 ? line_rows(state.bottom_line) : 1;
        percent = percent_at(state.bottom_line, state.bottom_row, rows, state.line_count);
        cprintf("%3d", percent);
    } else {
        cputs("  ?");
    }
    write_figure(61, STATUS_ROW, 4, state.bottom_line, false);
    write_figure(72, STATUS_ROW, 4, state.line_count, !state.count_known);
    if (state.count_known)
        draw_progress_bar(state.moving_forward, state.moved_line, state.moved_page, percent);
}

void draw_progress_bar(bool moving_forward, bool moved_line, bool moved_page, int percent) {
    set_colours(1, 0);
    gotoxy(BAR_COLUMN, screen_rows() - 1);
    int cells = (percent > 100 ? 100 : percent) / 5;
    for (int i = 0; i < cells; ++i) putch(219);
    // Moving forward does not shorten the bar, so no old cells need blanking.
    if (moving_forward) return;
    if (moved_page) {
        for (int i = cells; i < BAR_CELLS; ++i) putch(' ');
    } else if (moved_line && cells < BAR_CELLS) {
        putch(' ');
    }
}

}  // namespace viewer
