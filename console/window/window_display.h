#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "console/display.h"
#include "console/picture/cp437_font.h"
#include "console/window/scaling.h"
#include "platform/core/clock.h"

namespace zeph {

struct WindowOptions {
    std::string program;                // the title's first word
    std::string picture_name;           // a picture of the screen's file name begins so
    const Cp437Font* font = nullptr;    // the text modes' glyphs
    std::FILE* out = stdout;            // plain lines and final rows
    std::function<void()> disk_change;  // the host's Ctrl-F4
    Scaling scaling = Scaling::sharp;
    int rows = 0;  // the rows offered a program that follows the screen's height; 0: 25
};

// The display of a desktop window (SDL): the text modes drawn as a VGA scans them, a graphics
// mode's picture with its DAC colours, both at 4:3 in a resizable window; the keys as the BIOS
// gives them. Plain lines and the final screen's rows go to standard output, as on the
// headless display; the window opens at the first full-screen operation, and when the program
// ends it keeps the last screen until a key or a close. Throws std::runtime_error with a
// one-line message when no window can be had (no display server, or one that cannot be
// reached or refuses the connection).
std::unique_ptr<Display> make_window_display(Clock& clock, WindowOptions options);

}  // namespace zeph
