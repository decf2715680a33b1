#pragma once

namespace viewer {

// Writes the help screen at the cursor, with a pause for one key after the colour table.
void show_help();

}  // namespace viewer
