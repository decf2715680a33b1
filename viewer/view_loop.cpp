/*
 * Runs the viewer's key loop and keeps the screen in step with bottom_line, the number of the last
 * line shown, from which the other visible lines are worked out. A key first sets the moved flags,
 * which stay false at either end of the document; then bottom_line changes, and the page is
 * scrolled by one row or drawn anew. The status line follows, and the text window and colours are
 * set again for the next move. Function keys work on the same state and are followed by a full
 * redraw.
 */
#include "viewer/view_loop.h"

#include "console/conio.h"
#include "viewer/colours.h"
#include "viewer/line_store.h"
#include "viewer/printing.h"
#include "viewer/screen_image.h"
#include "viewer/search.h"
#include "viewer/search_options.h"
#include "viewer/status_line.h"

namespace viewer {

namespace {

constexpr int ESC = 27;

// Scan codes, which getch delivers in a second call after a 0.
enum : int {
    KEY_F1 = 59,
    KEY_F2 = 60,
    KEY_F3 = 61,
    KEY_F4 = 62,
    KEY_HOME = 71,
    KEY_UP = 72,
    KEY_PGUP = 73,
    KEY_LEFT = 75,
    KEY_RIGHT = 77,
    KEY_END = 79,
    KEY_DOWN = 80,
    KEY_PGDN = 81,
};

void write_line(std::uint16_t n) {
    const unsigned char* text = line_text(n);
    for (int i = 0; i < line_length(n); ++i) putch(text[i]);
}

void call_function(viewer_state_t& s, int scan) {
    switch (scan) {
        case KEY_F1:
            print_document(s.lines, s.line_count);
            break;
        case KEY_F2:
            search_document(s);
            break;
        case KEY_F3:
            search_options_dialog(s);
            break;
        case KEY_F4:
            colours_dialog(s);
            break;
    }
}

bool is_function_key(int scan) {
    return scan >= KEY_F1 && scan <= KEY_F4;
}

void move_page(viewer_state_t& s, int scan) {
    switch (scan) {
        case KEY_PGDN:
            s.moving_forward = true;
            // The subtraction is done in int, so a short document gives a negative number instead
            // of wrapping. With 50 lines, bottom_line goes from 20 to 40 and then to 50, so the
            // last page overlaps the one before.
            if (s.line_count - PAGE_ROWS > s.bottom_line) {
                s.bottom_line += PAGE_ROWS;
            } else {
                s.bottom_line = s.line_count;
            }
            break;
        case KEY_END:
            s.moving_forward = true;
            s.bottom_line = s.line_count;
            break;
        case KEY_PGUP:
            s.moving_forward = false;
            // Stops at the first page: with a page_height of 20, 45 goes to 25, and 25 goes to 20
            // rather than 5.
            if (PAGE_ROWS + s.page_height > s.bottom_line) {
                s.bottom_line = s.page_height;
            } else {
                s.bottom_line -= PAGE_ROWS;
            }
            break;
        case KEY_HOME:
            s.moving_forward = false;
            s.bottom_line = s.page_height;
            break;
    }
    draw_page(s.page_height, s.bottom_line);
}

}  // namespace

// line_count and page_height must be set beforehand, as the search range and the first position
// come from them. The text colours are left alone.
void reset_view_state(viewer_state_t& s) {
    setcbrk(0);
    s.search_text[0] = '\0';
    s.case_sensitive = false;
    s.whole_word = false;
    s.range_begin_to_end = true;
    s.range_begin_to_cursor = false;
    s.range_cursor_to_end = false;
    s.search_from = 1;
    s.search_to = s.line_count;
    s.bottom_line = s.page_height;
    s.moving_forward = s.moved_line = s.moved_page = false;
    window(1, 1, 80, 25);
    clrscr();
}

void redraw_screen(viewer_state_t& s) {
    cursor_off();
    window(1, 1, 80, 25);
    draw_image(image_function_bar, screen_offset(1, 1));
    draw_image(image_status_bar, screen_offset(PAGE_ROWS + 3, 1));
    // Comes after the bar images, which would cover its values, and before the text window and
    // colours are set, because it changes both.
    draw_status_line(s);
    window(1, 2, 80, PAGE_ROWS + 1);
    set_colours(s.text_fg, s.text_bg);
    draw_page(s.page_height, s.bottom_line);
}

void draw_page(std::uint8_t height, std::uint16_t bottom) {
    gotoxy(1, 1);
    clrscr();
    for (unsigned n = bottom - height + 1u; n <= bottom; ++n) {
        write_line(static_cast<std::uint16_t>(n));
        // No line break follows the last line: on a full page it would scroll the window and lose
        // the top line.
        if (n != bottom) cputs("\r\n");
    }
}

void scroll_back_line(viewer_state_t& s) {
    gotoxy(1, 1);
    insline();
    gotoxy(1, 1);
    write_line(static_cast<std::uint16_t>(s.bottom_line - (PAGE_ROWS - 1)));
    clreol();
}

void scroll_forward_line(viewer_state_t& s) {
    gotoxy(1, 1);
    // Deleting the top row pulls the others up and frees the last one for the new line.
    delline();
    gotoxy(1, PAGE_ROWS);
    write_line(s.bottom_line);
    clreol();
}

void view_loop(viewer_state_t& s) {
    reset_view_state(s);
    redraw_screen(s);
    while (true) {
        int code = getch();
        if (code == ESC) break;
        // An ordinary character gets -1, which matches no key; otherwise a typed H, code 72, would
        // count as KEY_UP.
        int scan = code == 0 ? getch() : -1;
        bool back_line = scan == KEY_UP || scan == KEY_LEFT;
        bool on_line = scan == KEY_DOWN || scan == KEY_RIGHT;
        bool back_page = scan == KEY_HOME || scan == KEY_PGUP;
        bool on_page = scan == KEY_END || scan == KEY_PGDN;
        bool can_go_back = s.page_height < s.bottom_line;
        bool can_go_on = s.bottom_line < s.line_count;
        s.moved_line = (back_line && can_go_back) || (on_line && can_go_on);
        s.moved_page = (back_page && can_go_back) || (on_page && can_go_on);
        // The functions stand also in an empty document: printing sends the form feed,
        // search says it found nothing, the colours change with no page to preview.
        if (is_function_key(scan)) {
            // Both moved flags are false for a function key, so the move branches below are
            // skipped.
            call_function(s, scan);
            redraw_screen(s);
        }
        if (s.moved_line) {
            if (back_line) {
                s.moving_forward = false;
                --s.bottom_line;
                scroll_back_line(s);
            } else {
                s.moving_forward = true;
                ++s.bottom_line;
                scroll_forward_line(s);
            }
        } else if (s.moved_page) {
            move_page(s, scan);
        }
        if (s.moved_line || s.moved_page) {
            draw_status_line(s);
            // insline, delline and the cursor positions work relative to the window, so the next
            // scroll would shift the bars too if the full-screen window stayed in force.
            window(1, 2, 80, s.page_height + 1);
            set_colours(s.text_fg, s.text_bg);
        }
    }
}

}  // namespace viewer
