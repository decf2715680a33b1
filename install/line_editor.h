#pragma once

namespace install {

// Edits st in place in a field of lng cells at (x, y); positions 1 and 2 (":\") stay as they
// are. Returns the key that ended the edit, Enter or Esc, with st trimmed and ending in a
// backslash. st must hold lng + 2 characters.
int editline(int x, int y, int lng, char* st, int pos);

}  // namespace install
