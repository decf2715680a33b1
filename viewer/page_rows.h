#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// A row of the document: a line and which of its rows (0 its first).
struct row_place {
    line_number line;
    std::int64_t row;
};

inline bool operator<(const row_place& a, const row_place& b) {
    return a.line < b.line || (a.line == b.line && a.row < b.row);
}

// Moves place by up to count rows, on towards the end (count > 0) or back, within the rows
// read so far; gives how many it moved.
std::int64_t move_rows(row_place& place, std::int64_t count);

// The last row read so far; the first document row with no lines.
row_place last_row();

// The rows in use on the page: page_rows(), or all the rows read when there are fewer.
std::uint8_t rows_for_page();

// The last row of the first page, of the page of height rows.
row_place first_page_bottom(std::uint8_t height);

// The page's last row, as viewer_state has it.
row_place page_bottom(const viewer_state_t& state);
void set_page_bottom(viewer_state_t& state, row_place place);

// The page's first row, height - 1 rows before bottom.
row_place page_top(row_place bottom, std::uint8_t height);

}  // namespace viewer
