#include "viewer/viewer_state.h"

#include "console/conio.h"

namespace viewer {

viewer_state_t viewer_state;

namespace {

int laid_out_rows = 25;

}  // namespace

int screen_rows() {
    return laid_out_rows;
}

void take_screen_rows() {
    text_info info;
    gettextinfo(&info);
    laid_out_rows = info.screenheight;
}

void set_colours(int fg, int bg) {
    textcolor(fg);
    textbackground(bg);
}

void cursor_off() {
    _setcursortype(0);
}

void cursor_on() {
    _setcursortype(2);
}

// No number is a multiple of 0 but 0 itself, so callers never divide by zero.
bool is_multiple(line_number a, line_number b) {
    if (b == 0) return a == 0;
    return a % b == 0;
}

}  // namespace viewer
