#pragma once

#include "viewer/viewer_state.h"

// F3: the search options dialog (case, whole word, range).
void search_options_dialog(viewer_state_t& state);
