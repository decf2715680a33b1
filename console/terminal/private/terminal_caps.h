#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/private/key_parser.h"
#include "console/terminal/private/terminfo_entry.h"

namespace zeph {

// What a terminal can do and the sequences it takes, from its terminfo entry. The values
// given here are xterm's: what a terminal with no entry gets.
struct TerminalCaps {
    bool from_entry = false;
    // Why the terminal cannot show a full screen (no cursor addressing, hard copy); empty when
    // it can.
    std::string refusal;

    std::string enter_alternate = "\x1b[?1049h", leave_alternate = "\x1b[?1049l";
    // Empty when the terminal cannot turn autowrap off; then it must defer the wrap at the
    // last column (wraps_late) or the bottom-right cell is left alone.
    std::string autowrap_off = "\x1b[?7l", autowrap_on = "\x1b[?7h";
    bool wraps_late = true;
    std::string hide_cursor = "\x1b[?25l", show_cursor = "\x1b[?25h";
    // The PC's cursor blinks: a blinking block and a blinking underline; empty when the
    // terminal has no cursor shapes.
    std::string block_cursor = "\x1b[1 q", underline_cursor = "\x1b[3 q",
                default_cursor = "\x1b[0 q";
    std::string clear = "\x1b[H\x1b[2J";
    std::string erase_line = "\x1b[K";  // empty: none
    bool erase_in_colour = true;        // erasing paints the current background (bce)
    // Terminfo's parameterised strings, for expand(). An empty one: the terminal lacks it.
    std::string cursor_address = "\x1b[%i%p1%d;%p2%dH";
    std::string scroll_region = "\x1b[%i%p1%d;%p2%dr";
    std::string insert_lines = "\x1b[%p1%dL", delete_lines = "\x1b[%p1%dM";
    std::string scroll_forward = "\n", scroll_reverse = "\x1bM";
    // DEC's save and restore of the cursor, which keep its colours too; empty where the entry
    // has another form (ANSI.SYS's keeps only the position) or its alternate screen uses them.
    std::string save_cursor =
                    "\x1b"
                    "7",
                restore_cursor =
                    "\x1b"
                    "8";
    // The terminal repeats the last character with ANSI's REP (ESC [ n b), an ASCII one at
    // least.
    bool repeats = false;
    // Cursor addressing is ANSI's: the short relative forms (CR, ESC [ n C) work as well.
    bool ansi_cursor = true;
    // The number of colours the entry gives (0: none); -1 without an entry.
    int colours = -1;
    std::vector<KeySequence> keys;  // the entry's key sequences
    // The terminal speaks xterm's mouse protocol (the entry's kmous), so its wheel can send Up
    // and Down on the alternate screen (DECSET 1007) with no mouse reporting.
    bool alternate_scroll = true;
};

// The capabilities of the terminal named term (the value of $TERM); xterm's when terminfo has
// no entry of that name. in_screen: the program runs in a GNU screen window ($STY set), where
// TERM often names the outer terminal; screen has no REP.
TerminalCaps terminal_caps(std::string_view term, bool in_screen = false);

}  // namespace zeph
