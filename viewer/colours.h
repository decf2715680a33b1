#pragma once

#include "viewer/viewer_state.h"

// F4: the colours dialog; may change text_fg and text_bg.
void colours_dialog(viewer_state_t& state);
