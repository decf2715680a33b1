#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// Shows the document and moves through it until Esc; F1-F4 open the four functions.
void view_loop(viewer_state_t& state);

// First values of the view and of the search settings; clears the screen.
void reset_view_state(viewer_state_t& state);

// The whole viewer screen: both bars, the status values and the page at bottom_line.
void redraw_screen(viewer_state_t& state);

// Clears the text window and writes the height rows that end with row bottom_row of line
// bottom_line.
void draw_page(std::uint8_t height, line_number bottom_line, std::int64_t bottom_row);

// The one-row moves on the screen, after the page's bottom has been moved back or on by one.
void scroll_back_line(viewer_state_t& state);
void scroll_forward_line(viewer_state_t& state);

}  // namespace viewer
