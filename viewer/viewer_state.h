#pragma once
#include <cstdint>

namespace viewer {

// The viewer's one record, shared by its start-up, view loop and functions.

// The DOS program kept at most this many lines of LINE_WIDTH characters; a document within
// both limits, in DOS text, is shown exactly as it showed it.
constexpr int MAX_LINES = 5000;
constexpr int LINE_WIDTH = 79;
constexpr int PRINT_PAGE_LINES = 63;
constexpr const char* VIEWER_VERSION = "2.00b";
constexpr const char* VIEWER_DATE = "08/24/93";

// A line's number, from 1: as many as memory holds.
using line_number = std::int64_t;

// What the text read so far is (document_reader.h says how it is told).
enum document_kind : std::uint8_t { DOS_TEXT, LINUX_TEXT, UTF8_TEXT };

// The document being read (line_store.h).
struct line_store;

struct viewer_state_t {
    char document_path[256];
    line_store* lines;
    line_number line_count;  // lines read so far
    bool count_known;        // the document is read to its end: line_count is all of it
    document_kind kind;
    std::uint8_t page_height;  // rows of the page in use: page_rows(), or all the document has
    // The page's last row: a row of bottom_line (0 its first; a long line has several).
    line_number bottom_line;
    std::int64_t bottom_row;
    std::uint8_t text_fg, text_bg;
    bool moving_forward, moved_line, moved_page;
    char search_text[61];
    bool case_sensitive, whole_word;
    bool range_begin_to_end, range_begin_to_cursor, range_cursor_to_end;
    // The line range of the search; to the end of the document however far it is read when
    // search_to is END_OF_DOCUMENT.
    line_number search_from, search_to;
};

constexpr line_number END_OF_DOCUMENT = INT64_MAX;

extern viewer_state_t viewer_state;

// The screen as the viewer lays it out: the key bar on row 1, the page below it, the
// three-row status bar at the bottom. 25 rows on the PC; the display may offer more or fewer.
int screen_rows();
// The viewer lays its screen out for the console's height as it is now.
void take_screen_rows();
inline int page_rows() {
    return screen_rows() - 5;
}
// The first row of the status bar, and of the bars drawn in its place.
inline int bar_row() {
    return screen_rows() - 2;
}
// The row between the page and the bars, free for a note while the viewer waits for lines.
inline int note_row() {
    return screen_rows() - 3;
}

// Routines several parts of the viewer share.
void set_colours(int fg, int bg);
void cursor_off();
void cursor_on();
bool is_multiple(line_number a, line_number b);

}  // namespace viewer
