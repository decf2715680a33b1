#pragma once
#include <string>

#include "console/screen_model.h"

namespace zeph {

// The text form of a screen: a header, 25 rows of glyphs in UTF-8, the cursor (1-based screen
// column and row, shape 0 hidden / 1 block / 2 underline), and 25 rows of attributes in hex.
std::string format_snapshot(const ScreenModel& screen, int number);

}  // namespace zeph
