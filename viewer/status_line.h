#pragma once
#include <cstdint>
#include <string>

#include "viewer/viewer_state.h"

namespace viewer {

// Percentage read, bottom line and line count on row 24, then the progress bar. While the
// document is still being read, the percentage is "?", the count is the lines so far with a
// "+", and the bar stays as it is.
void draw_status_line(viewer_state_t& state);

// The 20-cell bar of row 24 for percent: extended, or cut back after a move towards the start.
void draw_progress_bar(bool moving_forward, bool moved_line, bool moved_page, int percent);

// part as a whole percentage of whole, halves upwards, exactly; 0 for an empty document. The
// print status's percentage done, and the status line's for a document of one row a line.
int percent_read(line_number part, line_number whole);

// How far the page's last row is into the document, as a whole percentage: the lines before
// its line, and the share of that line's rows up to it.
int percent_at(line_number line, std::int64_t row, std::int64_t rows, line_number count);

// A figure for a field of cells cells: the number as it is while it fits, beyond that in
// thousands (k) or millions (M), cut down, never rounded up; more adds a "+" (more may come).
std::string figure_text(line_number value, bool more, std::size_t cells);

// Writes a figure in a field that the DOS program wrote width digits into from column, with a
// free cell on either side: up to width cells right-aligned there as it wrote them, one more on
// to the field's last cell, two from its first.
void write_figure(int column, int row, int width, line_number value, bool more);

}  // namespace viewer
