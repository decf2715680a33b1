/*
 * Runs the search options panel and turns its choices into the range of lines to search. The
 * dialog edits a copy of the options, which draw_options_screen fills; keys move the selection or
 * toggle an entry, and F10 writes the copy back through option_fields and sets search_from and
 * search_to. Panel, labels and check marks take their rows from panel_top, so they shift together
 * on short screens.
 */
#include "viewer/search_options.h"

#include "console/conio.h"
#include "viewer/keys.h"
#include "viewer/page_rows.h"
#include "viewer/screen_image.h"

namespace viewer {

namespace {

const char* const option_labels[OPTION_COUNT + 1] = {"",
                                                     "Case sensitivity",
                                                     "Search from beginning to end",
                                                     "Search from beginning to cursor",
                                                     "Search from cursor to end",
                                                     "Search entire word"};

bool* option_fields(viewer_state_t& state, int n) {
    bool* fields[OPTION_COUNT + 1] = {nullptr,
                                      &state.case_sensitive,
                                      &state.range_begin_to_end,
                                      &state.range_begin_to_cursor,
                                      &state.range_cursor_to_end,
                                      &state.whole_word};
    return fields[n];
}

// The panel's first row: below the key bar, as on the 25-row screen; higher on a screen too
// short for that, and without its title box where even the top row is not enough.
int panel_top() {
    // With 22 rows the panel starts on row 2, with 21 on row 1. At -2 its first three rows fall
    // above the screen, where draw_screen_image skips them, and option 1 lands on row 3.
    const int rows = screen_rows();
    if (rows >= 23) return 3;
    if (rows >= 21) return rows - 20;
    return -2;
}

// The row of option n (from 1).
int option_row(int n) {
    return panel_top() + 3 + 2 * n;
}

void write_label(int selected, int fg) {
    gotoxy(29, option_row(selected));
    set_colours(fg, 7);
    cputs(option_labels[selected]);
}

// The line on the top row of the page shown.
line_number cursor_line(const viewer_state_t& state) {
    line_number top = page_top(page_bottom(state), state.page_height).line;
    return top < 1 ? 1 : top;
}

}  // namespace

// The cursor must already stand on the option's check cell, with the colours set, as the new mark
// is drawn there.
void toggle_option(bool& option) {
    putch(option ? ' ' : CHECK_MARK);
    option = !option;
}

void draw_options_screen(search_options& options, int& selected) {
    selected = 1;
    for (int n = 1; n <= OPTION_COUNT; ++n) options[n] = *option_fields(viewer_state, n);
    window(1, 1, 80, screen_rows());
    set_colours(0, 0);
    clrscr();
    draw_image(image_search_options, screen_offset(panel_top(), 19));
    set_colours(5, 0);
    for (int n = 1; n <= OPTION_COUNT; ++n) {
        if (!options[n]) continue;
        gotoxy(24, option_row(n));
        putch(CHECK_MARK);
    }
}

void search_options_dialog(viewer_state_t& state) {
    search_options options;
    int selected;
    draw_options_screen(options, selected);
    int key;
    do {
        write_label(selected, 5);
        key = read_key();
        if (key == ' ') {
            set_colours(5, 0);
            gotoxy(24, option_row(selected));
            // With option 2 on, a space on 3 or 4 changes nothing until 2 is turned off. The
            // selected option is not counted against itself, so it can be turned off again.
            bool free = true;  // a range option turns on only when no other range is on
            for (int range = 2; range <= 4; ++range)
                if (range != selected && options[range]) free = false;
            if (selected == 1 || selected == 5 || free) toggle_option(options[selected]);
        } else if (key >= KEY_EXTENDED) {
            int next;
            switch (key - KEY_EXTENDED) {
                case 72:
                case 75:
                    next = selected == 1 ? OPTION_COUNT : selected - 1;
                    break;
                case 80:
                case 77:
                    next = selected == OPTION_COUNT ? 1 : selected + 1;
                    break;
                case 71:
                case 73:
                    next = 1;
                    break;
                case 79:
                case 81:
                    next = OPTION_COUNT;
                    break;
                default:
                    // In a do-while, continue goes to the loop's test, so F10, which also arrives
                    // here, still ends the dialog.
                    continue;
            }
            write_label(selected, 0);
            selected = next;
        }
    } while (key != 27 && key != KEY_EXTENDED + 68);
    if (key != 27) {
        for (int n = 1; n <= OPTION_COUNT; ++n) *option_fields(state, n) = options[n];
        // With no range option on, or with beginning to end, the whole document is the range;
        // END_OF_DOCUMENT stands for its last line while the count is unknown.
        state.search_from = 1;
        state.search_to = state.count_known ? state.line_count : END_OF_DOCUMENT;
        // The dialog keeps at most one range option on.
        if (state.range_begin_to_cursor) state.search_to = cursor_line(state);
        if (state.range_cursor_to_end) state.search_from = cursor_line(state);
    }
    set_colours(0, 0);
    clrscr();
}

}  // namespace viewer
