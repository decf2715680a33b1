#pragma once
#include <cstdint>
#include <string>

#include "viewer/page_rows.h"
#include "viewer/viewer_state.h"

namespace viewer {

constexpr int SEARCH_TEXT_MAX = 60;
constexpr unsigned SEARCH_TONE_HZ = 620;
constexpr unsigned SEARCH_TONE_MS = 100;

// F2: asks for a text, shows the page of each occurrence in the search range with the
// occurrence highlighted, and counts them. Leaves bottom_line at the last page shown.
void search_document(viewer_state_t& state);
void reset_search(viewer_state_t& state, bool& entered, std::uint8_t& start);
// Edits text (up to 60 characters) at the cursor until Enter or Esc.
void input_search_text(char* text, bool& cancelled, bool& entered);
std::string upper_case(const std::string& s);
// The page that ends at bottom, with cells column to column + length - 1 (from 1) of the match
// line in the highlight colour.
void draw_match_page(std::int64_t column, int length, int fg, int bg, row_place bottom,
                     line_number match_line);

}  // namespace viewer
