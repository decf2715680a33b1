/*
 * Paints the reading position as numbers and a bar on one screen row; drawing it switches to the
 * full-screen window and other colours, so callers must set both again before they write document
 * text.
 */
#include "viewer/status_line.h"

#include "console/conio.h"

namespace viewer {

namespace {

constexpr int STATUS_ROW = PAGE_ROWS + 4;
constexpr int BAR_COLUMN = 19;
constexpr int BAR_CELLS = 20;

}  // namespace

int percent_read(std::uint16_t part, std::uint16_t whole) {
    if (whole == 0) return 0;
    // In whole numbers: in floating point 23 / 40 * 100 comes out just below 57.5.
    return static_cast<int>((200L * part + whole) / (2L * whole));
}

void draw_status_line(viewer_state_t& state) {
    window(1, 1, 80, 25);
    set_colours(5, 0);
    gotoxy(44, STATUS_ROW);
    cputs("   ");
    int percent = percent_read(state.bottom_line, state.line_count);
    gotoxy(44, STATUS_ROW);
    cprintf("%3d", percent);
    gotoxy(61, STATUS_ROW);
    cprintf("%4u", static_cast<unsigned>(state.bottom_line));
    gotoxy(72, STATUS_ROW);
    cprintf("%4u", static_cast<unsigned>(state.line_count));
    draw_progress_bar(state.moving_forward, state.moved_line, state.moved_page, percent);
}

void draw_progress_bar(bool moving_forward, bool moved_line, bool moved_page, int percent) {
    set_colours(1, 0);
    gotoxy(BAR_COLUMN, STATUS_ROW);
    // One cell stands for 5 percent, rounded down: 57 gives 11 cells. The cap at 100 keeps the bar
    // within its 20.
    int cells = (percent > 100 ? 100 : percent) / 5;
    for (int i = 0; i < cells; ++i) putch(219);
    if (moving_forward) return;
    if (moved_page) {
        for (int i = cells; i < BAR_CELLS; ++i) putch(' ');
    } else if (moved_line && cells < BAR_CELLS) {
        // In a document of over 20 lines, one line back shortens the bar by one cell at most.
        putch(' ');
    }
}

}  // namespace viewer
