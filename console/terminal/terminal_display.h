#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/terminal/cell_pattern.h"
#include "platform/core/clock.h"

namespace zeph {

struct TerminalOptions {
    int in_fd = 0;
    int out_fd = 1;
    std::string colorterm;              // $COLORTERM
    std::string term;                   // $TERM
    bool in_screen = false;             // $STY set: in a GNU screen window
    bool no_colour = false;             // $NO_COLOR set and not empty
    std::optional<CellPattern> cells;   // a picture's cells; unset: by the scale
    std::function<void()> disk_change;  // the host's Ctrl-F4
    // The rows offered a program that follows the screen's height; 0: the terminal's own.
    int rows = 0;
};

// The display of a real terminal: raw mode, the PC screen drawn with escape sequences (only
// what changed, in one write per update), keys parsed from what the terminal sends, the real
// clock (the machine's). A graphics mode's picture fills the terminal in block or braille
// cells. Throws std::runtime_error when in_fd or out_fd is not a terminal, or when the terminal
// cannot show a full screen.
std::unique_ptr<Display> make_terminal_display(Clock& clock, TerminalOptions options);

}  // namespace zeph
