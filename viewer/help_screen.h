#pragma once
#include <string>

namespace viewer {

// Writes the help screen at the cursor, with a pause for one key after the colour table.
void show_help();

// The same lines as plain UTF-8 text, without the first empty line and the pause: the usage
// that --help gives.
std::string help_text();

}  // namespace viewer
