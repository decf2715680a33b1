/*
 * Looks for a text in the stored lines and stops at each occurrence, with its page on screen and
 * the match in another colour, until a key goes on or ends the search. search_document drives it:
 * it reads the text, adapts it to the whole-word and case options, then scans from search_from to
 * search_to. Range and options come from the viewer state and have to be set before. Columns count
 * from 1, string indexes from 0.
 */
#include "viewer/search.h"

#include <cstring>
#include <string_view>

#include "console/conio.h"
#include "viewer/keys.h"
#include "viewer/line_store.h"
#include "viewer/screen_image.h"

namespace viewer {

namespace {

std::string_view stored_line(std::uint16_t n) {
    return {reinterpret_cast<const char*>(line_text(n)), line_length(n)};
}

// A typed control character shows its glyph: through putch, 7 would ring and 10 would move
// the cursor out of the input field.
void put_typed(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 32) {
        putch(c);
        return;
    }
    text_info info;
    gettextinfo(&info);
    // putcell takes a byte offset into the whole screen, so the window's origin is added; with a
    // window at 1, 1 nothing changes.
    int column = info.winleft + wherex() - 1, row = info.wintop + wherey() - 1;
    putcell((row - 1) * 160 + (column - 1) * 2, c, info.attribute);
    gotoxy(wherex() + 1, wherey());
}

// The page that shows line: the fixed block of page_height lines ending at a multiple of it,
// or the last page for the last page_height lines. A line before those, up to and including
// line_count - page_height, is not on the last page, so it shows its fixed block.
std::uint16_t page_of(const viewer_state_t& state, std::uint16_t line) {
    std::uint16_t b = line;
    if (state.line_count - state.page_height >= b) {
        while (!is_multiple(b, state.page_height) && b < state.line_count) ++b;
    } else {
        b = state.line_count;
    }
    return b;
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
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

void reset_search(viewer_state_t& state, bool& entered, std::uint8_t& start) {
    state.search_text[0] = '\0';
    entered = false;
    start = 1;
    window(1, 1, 80, 25);
}

void input_search_text(char* text, bool& cancelled, bool& entered) {
    bool all_blank = true;
    cursor_on();
    cputs(text);
    std::size_t length = std::strlen(text);
    int key;
    do {
        key = read_key();
        // continue goes to the loop's condition, which holds for an extended key, so the next key
        // is read.
        if (key >= KEY_EXTENDED) continue;
        if (key == 8) {
            if (length > 0) {
                gotoxy(wherex() - 1, wherey());
                putch(' ');
                gotoxy(wherex() - 1, wherey());
                text[--length] = '\0';
            }
        } else if (key != 13 && key != 27 && length < SEARCH_TEXT_MAX) {
            put_typed(static_cast<char>(key));
            text[length++] = static_cast<char>(key);
            text[length] = '\0';
        }
    } while (key != 13 && key != 27);
    // Blanks alone count as cancelled, even after Enter, when both flags are set.
    if (length > 0 && std::strspn(text, " ") < length) all_blank = false;
    entered = key == 13;
    cancelled = key == 27 || all_blank;
}

void draw_match_page(int column, int length, int fg, int bg, std::uint16_t bottom,
                     std::uint16_t match_line) {
    const viewer_state_t& state = viewer_state;
    // A text colour of 14 takes 12 instead, so the match still stands out.
    int highlight = fg == 14 ? 12 : 14;
    window(1, 2, 80, PAGE_ROWS + 1);
    set_colours(fg, bg);
    clrscr();
    std::uint16_t first = state.page_height == PAGE_ROWS ? bottom - (state.page_height - 1) : 1;
    for (std::uint16_t n = first; n <= bottom; ++n) {
        std::string_view text = stored_line(n);
        for (int c = 1; c <= static_cast<int>(text.size()); ++c) {
            if (n == match_line && c == column) set_colours(highlight, bg);
            if (n == match_line && c == column + length) set_colours(fg, bg);
            putch(static_cast<unsigned char>(text[c - 1]));
        }
        // Also ends a highlight that reaches the end of the line, where the loop has no column
        // left to switch back at.
        set_colours(fg, bg);
        if (n != bottom) cputs("\r\n");
    }
    // search_document counts its rows from the top of the whole screen.
    window(1, 1, 80, 25);
}

void search_document(viewer_state_t& state) {
    bool entered, cancelled = false;
    std::uint8_t start;
    reset_search(state, entered, start);
    while (!entered) {
        draw_image(image_search_input, screen_offset(23, 1));
        gotoxy(17, 24);
        set_colours(5, 0);
        input_search_text(state.search_text, cancelled, entered);
        if (cancelled || state.search_text[0] == '\0') return;
    }
    std::string text = state.search_text;
    if (state.whole_word) {
        // "cat" becomes " cat ", so a match needs a blank on both sides; substr keeps the text
        // within SEARCH_TEXT_MAX.
        text = (" " + text).substr(0, SEARCH_TEXT_MAX);
        text = (text + " ").substr(0, SEARCH_TEXT_MAX);
        std::strcpy(state.search_text, text.c_str());
    }
    const std::string wanted = state.case_sensitive ? text : upper_case(text);
    std::uint16_t occurrences = 0;
    cursor_off();
    for (unsigned line = state.search_from; line <= state.search_to && line <= state.line_count;
         ++line) {
        std::string in_line(stored_line(static_cast<std::uint16_t>(line)));
        if (!state.case_sensitive) in_line = upper_case(in_line);
        start = 1;
        while (start <= in_line.size()) {
            std::size_t found = in_line.find(wanted, start - 1);
            if (found == std::string::npos) break;
            int column = static_cast<int>(found) + 1;
            // Goes on behind the match, so matches do not overlap: "aa" in "aaaa" is found at
            // columns 1 and 3.
            start = static_cast<std::uint8_t>(column + text.size());
            ++occurrences;
            // Drawn once; for later matches only the count is written over.
            if (occurrences == 1) draw_image(image_search_status, screen_offset(23, 1));
            gotoxy(21, 24);
            set_colours(5, 0);
            cprintf("%5u", occurrences);
            state.bottom_line = page_of(state, static_cast<std::uint16_t>(line));
            draw_match_page(column, static_cast<int>(text.size()), state.text_fg, state.text_bg,
                            state.bottom_line, static_cast<std::uint16_t>(line));
            if (wait_for(27, ' ') == 27) return;
        }
    }
    if (occurrences > 0) {
        draw_image(image_search_complete, screen_offset(23, 1));
        gotoxy(24, 24);
        sound(SEARCH_TONE_HZ);
        delay(SEARCH_TONE_MS);
        nosound();
        set_colours(5, 0);
        cprintf("%5u", occurrences);
        wait_for(27, 27);  // only Esc leaves the complete bar
    } else {
        gotoxy(17, 24);
        // Clears the 60 cells of the input field, columns 17 to 76, still in the colours set
        // before the input.
        cprintf("%60s", "");
        gotoxy(37, 24);
        cputs("String not found...");
        read_key();
    }
}

}  // namespace viewer
