#pragma once
#include <string>

#include "console/screen_model.h"

namespace zeph {

// The rows of a final screen as a shell should keep them: trailing blanks trimmed, trailing
// empty rows left out. Every display leaves them behind when the program ends.
std::string final_rows(const ScreenModel& screen);

// The rows of a final screen that hold text, each without its leading and trailing blanks, one
// line each: what a script keeps of the closing screen.
std::string trimmed_rows(const ScreenModel& screen);

// A byte written in the plain-line phase as a command's output shows it: CP437 as UTF-8, line
// feed and backspace as themselves, carriage return and bell as nothing.
void append_plain_byte(std::string& out, std::uint8_t ch);

}  // namespace zeph
