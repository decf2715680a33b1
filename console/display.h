#pragma once
#include "console/key_input.h"
#include "console/screen_output.h"

namespace zeph {

// A display: one device that shows the screen and gives the keys (a terminal, a window, the
// headless display of tests). The console uses the two halves apart; the machine owns the
// display as one, and the clock both run on.
class Display : public ScreenOutput, public KeyInput {};

}  // namespace zeph
