// Stand-ins until the viewer's start-up, screen images and view loop are merged.
#include "console/conio.h"
#include "viewer/screen_image.h"
#include "viewer/view_loop.h"
#include "viewer/viewer_state.h"

viewer_state_t viewer_state;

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
// b must not be 0; an a of 0 counts as a multiple.
bool is_multiple(std::uint16_t a, std::uint16_t b) {
    return a % b == 0;
}

void draw_page(std::uint8_t height, std::uint16_t bottom) {
    gotoxy(1, 1);
    clrscr();
    for (int n = bottom - height + 1; n <= bottom; ++n) {
        // Byte 0 of a line block is its length, so the text starts at index 1.
        const unsigned char* b = *viewer_state.lines[n];
        for (int c = 1; c <= b[0]; ++c) putch(b[c]);
        // No line break after the last line, as it would scroll a full window.
        if (n != bottom) cputs("\r\n");
    }
}

void draw_screen_image(const unsigned char*, std::uint16_t, std::uint16_t) {}

const unsigned char image_colours_bar[105] = {};
const unsigned char image_print_status[284] = {};
const unsigned char image_search_input[53] = {};
const unsigned char image_search_status[116] = {};
const unsigned char image_search_complete[111] = {};
const unsigned char image_search_options[553] = {};
