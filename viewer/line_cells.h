#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

// A line as the page shows it: a row of cells, continued on as many rows as it needs. The first
// row holds LINE_WIDTH cells; each row that continues it begins with CONTINUED_MARK and holds
// one cell less, so that every row keeps the page's last column free.
constexpr int FIRST_ROW_CELLS = LINE_WIDTH;
constexpr int NEXT_ROW_CELLS = LINE_WIDTH - 1;
// The arrow of code 26: a Ctrl-Z ends every document, so no line holds it.
constexpr unsigned char CONTINUED_MARK = 26;

// How a cell is drawn beyond its character: an overstruck character (X BS X) is bold, an
// underscored one (_ BS X) underlined.
enum : unsigned char { LOOK_BOLD = 1, LOOK_UNDERLINE = 2 };

struct shown_cell {
    unsigned char ch;
    unsigned char look;
};

// The row of a line that holds its cell number cell (from 0), and the first cell of a row.
std::int64_t row_of_cell(std::int64_t cell);
std::int64_t first_cell_of_row(std::int64_t row);

// The cells of line n. A DOS document's are its bytes as they are (whose control codes the
// console acts on when they are written); a Linux document's are its characters in CP437,
// tabs as spaces to the next multiple of 8, overstrikes as one cell; a UTF-8 one's also with a
// letter and its combining marks as one letter where CP437 has it.
std::int64_t line_cell_count(line_number n);
// At least 1: an empty line is a row.
std::int64_t line_rows(line_number n);

// Walks the cells of a line from the start or from a given cell.
class cell_walk {
  public:
    cell_walk(line_number n, document_kind kind);
    // The next cell; false at the line's end.
    bool next(shown_cell& cell);
    // Goes on to cell number cell (from 0), or to the end of a line that has fewer.
    void skip_to(std::int64_t cell);
    std::int64_t cells_walked() const { return state_.cell; }

    // Where a walk stands, to go on from there later.
    struct state {
        std::int64_t byte = 0;  // the next byte to read
        std::int64_t cell = 0;  // cells given so far
        unsigned char pending[8] = {};
        unsigned char pending_count = 0, pending_at = 0, look = 0;
    };

  private:
    int byte_at(std::int64_t at);
    // The character at byte at of a Linux line, and how many bytes it takes; -1 past the end.
    char32_t character_at(std::int64_t at, int& length);
    // Reads the next character with what joins it (overstrikes, marks) into pending.
    void take_character();
    // Skips printable ASCII that nothing joins, up to cell until; false when none was there.
    bool skip_plain(std::int64_t until);

    line_number line_;
    document_kind kind_;
    std::int64_t length_;
    std::string_view bytes_;  // a piece of the line, from bytes_at_
    std::int64_t bytes_at_ = 0;
    state state_;
};

// Cells first .. first + most - 1 of line n as text (their characters), appended to out; false
// when the line has no cells from first on.
bool line_cells_text(line_number n, std::int64_t first, std::int64_t most, std::string& out);

}  // namespace viewer
