#pragma once
#include <functional>

#include "viewer/viewer_state.h"

namespace viewer {

// While the document is still being read: waits until ready() (or until nothing more can
// come), saying so on row note_row, and reading the document on as far as it goes. Esc or
// Ctrl-Break stops the wait (the key is taken): false then. progress() runs each time more has
// been read. State's document fields follow the reading.
bool wait_for_document(viewer_state_t& state, int note_row, const std::function<bool()>& ready,
                       const std::function<void()>& progress = {});

// Esc or Ctrl-Break is the next key: it is taken, and true.
bool stop_key_taken();

// Waits a short while for the reading to move on: true when it moved.
bool idle_for_document(viewer_state_t& state);

}  // namespace viewer
