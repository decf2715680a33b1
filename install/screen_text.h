#pragma once
// The installer's screens read back by the host: for the title's disk-change hint, and for a
// run with no one at the keys, which says on standard error what the screens show.
#include <optional>
#include <string>

#include "console/screen_model.h"

namespace install {

// A disk prompt, or a box shown while one waits (a wrong disk, no disk in the drive).
bool asks_for_disk(const zeph::ScreenModel& screen);

// What the screen asks while the program waits for a key, as one line: the error box's
// message; else a message written as a line just above the cursor; else the text of rows
// 7-24. A closing "Press any key..." is left out.
std::string question(const zeph::ScreenModel& screen);

// The progress line on row 11: its label ("Copying files", "Creating Swap File"), empty when
// only the percentage was drawn again, and the percentage when one is shown.
struct Progress {
    std::string label;
    std::optional<int> percent;
};
Progress progress(const zeph::ScreenModel& screen);

}  // namespace install
