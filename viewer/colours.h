#pragma once
#include "viewer/viewer_state.h"

namespace viewer {

// F4: changes the text colours with a live preview of the page; F10 keeps them, Esc drops them.
void colours_dialog(viewer_state_t& state);

}  // namespace viewer
