#include "viewer/view_loop.h"

#include <functional>

#include "console/conio.h"
#include "viewer/colours.h"
#include "viewer/document_wait.h"
#include "viewer/line_cells.h"
#include "viewer/line_store.h"
#include "viewer/page_text.h"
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

// What the screen shows of the document: its kind, and how many lines it had.
document_kind shown_kind;
line_number shown_count;

// The page and the status after more of the document was read (or it changed under the
// viewer): a page that was not full grows, the last line on it may have grown, and a document
// found to be of another kind, or shorter, is shown anew.
void keep_up(viewer_state_t& s) {
    const std::uint8_t height = rows_for_page();
    row_place bottom = page_bottom(s);
    bool redraw = s.kind != shown_kind || bottom.line >= shown_count;
    if (height != s.page_height) {
        s.page_height = height;
        bottom = first_page_bottom(height);
        redraw = true;
    }
    if (bottom.line > 0 && bottom.row >= line_rows(bottom.line))
        bottom.row = line_rows(bottom.line) - 1;
    if (last_row() < bottom) bottom = last_row();
    set_page_bottom(s, bottom);
    shown_kind = s.kind;
    shown_count = s.line_count;
    // The status with the bar drawn whole, as after the status bar's image.
    viewer_state_t drawn = s;
    drawn.moving_forward = false;
    drawn.moved_page = true;
    draw_status_line(drawn);
    if (s.page_height > 0) window(1, 2, 80, s.page_height + 1);
    set_colours(s.text_fg, s.text_bg);
    if (redraw && s.page_height > 0) draw_page(s.page_height, s.bottom_line, s.bottom_row);
}

// Rows after bottom, up to most, among those read so far.
std::int64_t rows_after(row_place bottom, std::int64_t most) {
    return move_rows(bottom, most);
}

// While the document is still being read: waits until ready(), the page following it.
void wait_until(viewer_state_t& s, const std::function<bool()>& ready) {
    wait_for_document(s, note_row(), ready, [&s] { keep_up(s); });
}

void wait_for_rows(viewer_state_t& s, std::int64_t count) {
    wait_until(s, [&] { return rows_after(page_bottom(s), count) == count; });
}

void move_page(viewer_state_t& s, int scan) {
    row_place bottom = page_bottom(s);
    switch (scan) {
        case KEY_PGDN:
            s.moving_forward = true;
            wait_for_rows(s, page_rows());
            bottom = page_bottom(s);
            move_rows(bottom, page_rows());
            break;
        case KEY_END:
            s.moving_forward = true;
            wait_until(s, [] { return false; });
            bottom = last_row();
            break;
        case KEY_PGUP: {
            s.moving_forward = false;
            const row_place first = first_page_bottom(s.page_height);
            move_rows(bottom, -page_rows());
            if (bottom < first) bottom = first;
            break;
        }
        case KEY_HOME:
            s.moving_forward = false;
            bottom = first_page_bottom(s.page_height);
            break;
    }
    if (last_row() < bottom) bottom = last_row();  // the document was found shorter meanwhile
    set_page_bottom(s, bottom);
    draw_page(s.page_height, s.bottom_line, s.bottom_row);
}

// The screen has another height: the page takes it, keeping the line at its top (as far as the
// end of the document allows), and everything is drawn anew.
void lay_out_again(viewer_state_t& s) {
    take_screen_rows();
    row_place top = page_top(page_bottom(s), s.page_height);
    s.page_height = rows_for_page();
    if (s.page_height > 0) {
        const row_place first = first_page_bottom(s.page_height);
        move_rows(top, s.page_height - 1);
        if (last_row() < top) top = last_row();
        if (top < first) top = first;
        set_page_bottom(s, top);
    }
    s.moving_forward = s.moved_line = s.moved_page = false;
    window(1, 1, 80, screen_rows());
    set_colours(7, 0);
    clrscr();
    redraw_screen(s);
}

}  // namespace

void reset_view_state(viewer_state_t& s) {
    setcbrk(0);
    s.search_text[0] = '\0';
    s.case_sensitive = false;
    s.whole_word = false;
    s.range_begin_to_end = true;
    s.range_begin_to_cursor = false;
    s.range_cursor_to_end = false;
    s.search_from = 1;
    s.search_to = s.count_known ? s.line_count : END_OF_DOCUMENT;
    s.page_height = rows_for_page();
    set_page_bottom(s, first_page_bottom(s.page_height));
    s.moving_forward = s.moved_line = s.moved_page = false;
    window(1, 1, 80, screen_rows());
    clrscr();
}

void redraw_screen(viewer_state_t& s) {
    cursor_off();
    window(1, 1, 80, screen_rows());
    draw_image(image_function_bar, screen_offset(1, 1));
    draw_image(image_status_bar, screen_offset(bar_row(), 1));
    draw_status_line(s);
    window(1, 2, 80, page_rows() + 1);
    set_colours(s.text_fg, s.text_bg);
    draw_page(s.page_height, s.bottom_line, s.bottom_row);
}

void draw_page(std::uint8_t height, line_number bottom_line, std::int64_t bottom_row) {
    write_page({bottom_line, bottom_row}, height);
}

void scroll_back_line(viewer_state_t& s) {
    gotoxy(1, 1);
    insline();
    gotoxy(1, 1);
    write_row(page_top(page_bottom(s), static_cast<std::uint8_t>(page_rows())));
    clreol();
}

void scroll_forward_line(viewer_state_t& s) {
    gotoxy(1, 1);
    delline();
    gotoxy(1, page_rows());
    write_row(page_bottom(s));
    clreol();
}

void view_loop(viewer_state_t& s) {
    // The screen takes the display's height, as a taller text mode would.
    follow_display_rows(1);
    take_screen_rows();
    reset_view_state(s);
    redraw_screen(s);
    shown_kind = s.kind;
    shown_count = s.line_count;
    while (true) {
        // While the document is read, the page and the status follow it until a key comes.
        bool changed = refresh_document(s);
        while (true) {
            if (screen_rows_changed()) lay_out_again(s);
            if (changed || s.kind != shown_kind || s.line_count != shown_count) keep_up(s);
            if (s.count_known || kbhit()) break;
            changed = idle_for_document(s);
        }
        if (!wait_key_or_rows()) {
            lay_out_again(s);
            continue;
        }
        int code = getch();
        if (code == ESC) break;
        int scan = code == 0 ? getch() : -1;
        bool back_line = scan == KEY_UP || scan == KEY_LEFT;
        bool on_line = scan == KEY_DOWN || scan == KEY_RIGHT;
        bool back_page = scan == KEY_HOME || scan == KEY_PGUP;
        bool on_page = scan == KEY_END || scan == KEY_PGDN;
        const row_place bottom = page_bottom(s);
        bool can_go_back = first_page_bottom(s.page_height) < bottom;
        bool can_go_on = bottom < last_row() || !s.count_known;
        s.moved_line = (back_line && can_go_back) || (on_line && can_go_on);
        s.moved_page = (back_page && can_go_back) || (on_page && can_go_on);
        // The functions stand also in an empty document: printing sends the form feed,
        // search says it found nothing, the colours change with no page to preview.
        if (is_function_key(scan)) {
            call_function(s, scan);
            redraw_screen(s);
        }
        if (s.moved_line) {
            row_place place = bottom;
            if (back_line) {
                s.moving_forward = false;
                move_rows(place, -1);
                set_page_bottom(s, place);
                scroll_back_line(s);
            } else {
                wait_for_rows(s, 1);
                place = page_bottom(s);
                s.moved_line = s.page_height == page_rows() && move_rows(place, 1) == 1;
                if (s.moved_line) {
                    s.moving_forward = true;
                    set_page_bottom(s, place);
                    scroll_forward_line(s);
                }
            }
        } else if (s.moved_page) {
            move_page(s, scan);
        }
        if (s.moved_line || s.moved_page) {
            read_ahead_of(s.bottom_line);
            draw_status_line(s);
            window(1, 2, 80, s.page_height + 1);
            set_colours(s.text_fg, s.text_bg);
        }
    }
}

}  // namespace viewer
