#pragma once
#include <cstdint>

namespace viewer {

// The viewer's one record, shared by its start-up, view loop and functions.

constexpr int MAX_LINES = 5000;
constexpr int LINE_WIDTH = 79;
constexpr int LINE_BLOCK_SIZE = 80;
constexpr int PAGE_ROWS = 20;
constexpr int PRINT_PAGE_LINES = 63;
constexpr const char* VIEWER_VERSION = "2.00b";
constexpr const char* VIEWER_DATE = "08/24/93";

// One stored line: a length byte (0-79) and room for 79 characters.
using line_block = unsigned char[LINE_BLOCK_SIZE];

struct viewer_state_t {
    char document_path[256];
    line_block* lines[MAX_LINES + 1];  // numbered 1..MAX_LINES; entry 0 unused
    std::uint16_t line_count;
    std::uint8_t page_height;
    std::uint16_t bottom_line;
    std::uint8_t text_fg, text_bg;
    bool moving_forward, moved_line, moved_page;
    char search_text[61];
    bool case_sensitive, whole_word;
    bool range_begin_to_end, range_begin_to_cursor, range_cursor_to_end;
    std::uint16_t search_from, search_to;
};

extern viewer_state_t viewer_state;

// Routines several parts of the viewer share.
void set_colours(int fg, int bg);
void cursor_off();
void cursor_on();
bool is_multiple(std::uint16_t a, std::uint16_t b);

}  // namespace viewer
