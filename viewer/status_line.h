#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// Percentage read, bottom line and line count on row 24, then the progress bar.
void draw_status_line(viewer_state_t& state);

// The 20-cell bar of row 24 for percent: extended, or cut back after a move towards the start.
void draw_progress_bar(bool moving_forward, bool moved_line, bool moved_page, int percent);

// part as a whole percentage of whole, halves upwards, exactly; 0 for an empty document. The
// status line's percentage read and the print status's percentage done.
int percent_read(std::uint16_t part, std::uint16_t whole);

}  // namespace viewer
