#include "viewer/page_rows.h"

#include <algorithm>

#include "viewer/line_cells.h"

namespace viewer {

// Stops at the document's first or last row and returns the rows really moved, positive in both
// directions.
std::int64_t move_rows(row_place& place, std::int64_t count) {
    const line_number lines = viewer_state.line_count;
    std::int64_t moved = 0;
    if (lines == 0) return 0;
    while (count > 0) {
        // From row 0 of a three-row line with count 5, left is 2: three rows lead to the next
        // line's row 0, and 2 remain.
        std::int64_t left = line_rows(place.line) - 1 - place.row;
        if (left >= count) {
            place.row += count;
            return moved + count;
        }
        if (place.line >= lines) {
            place.row += left;
            return moved + left;
        }
        moved += left + 1;
        count -= left + 1;
        ++place.line;
        place.row = 0;
    }
    while (count < 0) {
        if (place.row >= -count) {
            place.row += count;
            return moved - count;
        }
        if (place.line <= 1) {
            moved += place.row;
            place.row = 0;
            return moved;
        }
        moved += place.row + 1;
        count += place.row + 1;
        --place.line;
        place.row = line_rows(place.line) - 1;
    }
    return moved;
}

row_place last_row() {
    const line_number lines = viewer_state.line_count;
    if (lines == 0) return {0, 0};
    return {lines, line_rows(lines) - 1};
}

std::uint8_t rows_for_page() {
    if (viewer_state.line_count == 0) return 0;
    row_place place{1, 0};
    // The starting row is not a move, hence the 1: three one-row lines on a taller page give 1 +
    // 2.
    return static_cast<std::uint8_t>(1 + move_rows(place, page_rows() - 1));
}

row_place first_page_bottom(std::uint8_t height) {
    if (height == 0) return {0, 0};
    row_place place{1, 0};
    move_rows(place, height - 1);
    return place;
}

row_place page_bottom(const viewer_state_t& state) {
    return {state.bottom_line, state.bottom_row};
}

void set_page_bottom(viewer_state_t& state, row_place place) {
    state.bottom_line = place.line;
    state.bottom_row = place.row;
}

row_place page_top(row_place bottom, std::uint8_t height) {
    if (height == 0) return bottom;
    move_rows(bottom, -(height - 1));
    return bottom;
}

}  // namespace viewer
