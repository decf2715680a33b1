#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/viewer_state.h"

namespace viewer {

// The viewer's program flow: console, printer stream, command line, document, view, credits.
// Never returns; ends the program with exit code 0, or 1 after the help screen and errors.
[[noreturn]] void viewer_main(const std::vector<std::string>& params);

// Releases the stored lines and leaves the credits on a cleared grey-on-black screen.
void viewer_exit(line_store* lines, line_number line_count);

}  // namespace viewer
