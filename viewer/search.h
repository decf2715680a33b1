#pragma once

#include "viewer/viewer_state.h"

// F2: asks for a text, searches the document and may move bottom_line to a match.
void search_document(viewer_state_t& state);
