#pragma once
#include "viewer/viewer_state.h"

namespace viewer {

constexpr int OPTION_COUNT = 5;
constexpr unsigned char CHECK_MARK = 251;

// Options in the dialog's order, from 1: case sensitivity, beginning to end, beginning to
// cursor, cursor to end, entire word. Entry 0 is unused.
using search_options = bool[OPTION_COUNT + 1];

// F3: the search options; F10 stores them with the range they give, Esc drops them.
void search_options_dialog(viewer_state_t& state);
void draw_options_screen(search_options& options, int& selected);
void toggle_option(bool& option);

}  // namespace viewer
