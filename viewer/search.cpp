#include "viewer/search.h"

#include <cstring>
#include <string_view>

#include "console/conio.h"
#include "viewer/document_wait.h"
#include "viewer/keys.h"
#include "viewer/line_cells.h"
#include "viewer/line_store.h"
#include "viewer/page_text.h"
#include "viewer/screen_image.h"
#include "viewer/status_line.h"

namespace viewer {

namespace {

// A line is searched in pieces of this many cells (and the text's length, so that no
// occurrence is missed where two pieces meet).
constexpr std::int64_t PIECE_CELLS = 1 << 20;
// Esc is looked for between lines after this many, in a long search.
constexpr line_number LINES_BETWEEN_LOOKS = 1 << 16;

void upper_case_in_place(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// The page that shows the occurrence at cell column of line: the fixed block of page_height
// lines ending at a multiple of it, or the last page for the last page_height lines, as long
// as the occurrence's row is on it (its lines are a row each); else the page that begins with
// that row, as far as the document goes.
row_place page_of(const viewer_state_t& state, line_number line, std::int64_t column) {
    const row_place match{line, row_of_cell(column)};
    line_number b = line;
    if (!state.count_known || state.line_count - state.page_height >= b) {
        while (!is_multiple(b, state.page_height) && b < state.line_count) ++b;
    } else {
        b = state.line_count;
    }
    const row_place block_end{b, line_rows(b) - 1};
    if (!(match < page_top(block_end, state.page_height)) && !(block_end < match)) return block_end;
    row_place bottom = match;
    move_rows(bottom, state.page_height - 1);
    return bottom;
}

// Reads keys until one is a or b, and gives it.
int wait_for(int a, int b) {
    int key;
    do key = read_key();
    while (key != a && key != b);
    return key;
}

}  // namespace

std::string upper_case(const std::string& s) {
    std::string u = s;
    upper_case_in_place(u);
    return u;
}

void reset_search(viewer_state_t& state, bool& entered, std::uint8_t& start) {
    state.search_text[0] = '\0';
    entered = false;
    start = 1;
    window(1, 1, 80, screen_rows());
}

void input_search_text(char* text, bool& cancelled, bool& entered) {
    bool all_blank = true;
    cursor_on();
    cputs(text);
    std::size_t length = std::strlen(text);
    int key;
    do {
        key = read_key();
        if (key >= KEY_EXTENDED) continue;
        if (key == 8) {
            if (length > 0) {
                gotoxy(wherex() - 1, wherey());
                putch(' ');
                gotoxy(wherex() - 1, wherey());
                text[--length] = '\0';
            }
        } else if (key != 13 && key != 27 && length < SEARCH_TEXT_MAX) {
            put_glyph(static_cast<unsigned char>(key));
            text[length++] = static_cast<char>(key);
            text[length] = '\0';
        }
    } while (key != 13 && key != 27);
    if (length > 0 && std::strspn(text, " ") < length) all_blank = false;
    entered = key == 13;
    cancelled = key == 27 || all_blank;
}

void draw_match_page(std::int64_t column, int length, int fg, int bg, row_place bottom,
                     line_number match_line) {
    int highlight = fg == 14 ? 12 : 14;
    window(1, 2, 80, page_rows() + 1);
    set_colours(fg, bg);
    clrscr();
    write_page(bottom, viewer_state.page_height,
               {match_line, column - 1, column - 1 + length, highlight});
    window(1, 1, 80, screen_rows());
}

void search_document(viewer_state_t& state) {
    bool entered, cancelled = false;
    std::uint8_t start_column;
    reset_search(state, entered, start_column);
    while (!entered) {
        draw_image(image_search_input, screen_offset(bar_row(), 1));
        gotoxy(17, bar_row() + 1);
        set_colours(5, 0);
        input_search_text(state.search_text, cancelled, entered);
        if (cancelled || state.search_text[0] == '\0') return;
    }
    std::string text = state.search_text;
    if (state.whole_word) {
        text = (" " + text).substr(0, SEARCH_TEXT_MAX);
        text = (text + " ").substr(0, SEARCH_TEXT_MAX);
        std::strcpy(state.search_text, text.c_str());
    }
    const std::string wanted = state.case_sensitive ? text : upper_case(text);
    const auto length = static_cast<std::int64_t>(wanted.size());
    line_number occurrences = 0;
    std::string piece;
    cursor_off();
    for (line_number line = state.search_from; line <= state.search_to; ++line) {
        // A line still being read (or not read yet) is waited for.
        if (line >= state.line_count && !state.count_known) {
            auto ended = [&] { return state.line_count > line; };
            if (!wait_for_document(state, note_row(), ended)) return;
        }
        if (line > state.line_count) break;
        // Esc or Ctrl-Break typed while the search goes through a long document stops it.
        if (line % LINES_BETWEEN_LOOKS == 0 && stop_key_taken()) return;
        // The cells from start on; each occurrence found moves start past it, so that
        // occurrences never overlap.
        std::int64_t start = 0;
        for (std::int64_t first = 0;; first += PIECE_CELLS) {
            piece.clear();
            if (!line_cells_text(line, first, PIECE_CELLS + length - 1, piece)) break;
            if (!state.case_sensitive) upper_case_in_place(piece);
            while (start - first < PIECE_CELLS) {
                std::size_t found = piece.find(wanted, static_cast<std::size_t>(start - first));
                if (found == std::string::npos || static_cast<std::int64_t>(found) >= PIECE_CELLS)
                    break;
                std::int64_t column = first + static_cast<std::int64_t>(found) + 1;
                start = column - 1 + length;
                ++occurrences;
                if (occurrences == 1) draw_image(image_search_status, screen_offset(bar_row(), 1));
                set_colours(5, 0);
                write_figure(21, bar_row() + 1, 5, occurrences, false);
                set_page_bottom(state, page_of(state, line, column - 1));
                draw_match_page(column, static_cast<int>(length), state.text_fg, state.text_bg,
                                page_bottom(state), line);
                if (wait_for(27, ' ') == 27) return;
            }
            if (static_cast<std::int64_t>(piece.size()) < PIECE_CELLS + length - 1) break;
            if (start < first + PIECE_CELLS) start = first + PIECE_CELLS;
        }
    }
    if (occurrences > 0) {
        draw_image(image_search_complete, screen_offset(bar_row(), 1));
        gotoxy(24, bar_row() + 1);
        sound(SEARCH_TONE_HZ);
        delay(SEARCH_TONE_MS);
        nosound();
        set_colours(5, 0);
        write_figure(24, bar_row() + 1, 5, occurrences, false);
        wait_for(27, 27);  // only Esc leaves the complete bar
    } else {
        gotoxy(17, bar_row() + 1);
        cprintf("%60s", "");
        gotoxy(37, bar_row() + 1);
        cputs("String not found...");
        read_key();
    }
}

}  // namespace viewer
