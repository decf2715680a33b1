#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// Percentage read, bottom line and line count on row 24, then the progress bar.
void draw_status_line(viewer_state_t& state);

// The 20-cell bar of row 24 for percent: extended, or cut back after a move towards the start.
void draw_progress_bar(bool moving_forward, bool moved_line, bool moved_page, int percent);

// bottom_line as a whole percentage of line_count, halves upwards; 0 for an empty document.
int percent_read(std::uint16_t bottom_line, std::uint16_t line_count);

}  // namespace viewer
