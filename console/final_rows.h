#pragma once
#include <string>

#include "console/screen_model.h"

namespace zeph {

// The rows of a final screen as a shell should keep them: trailing blanks trimmed, trailing
// empty rows left out. Every display leaves them behind when the program ends.
std::string final_rows(const ScreenModel& screen);

}  // namespace zeph
