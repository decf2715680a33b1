#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/pc_colours.h"

namespace zeph {

// How the terminal shows the PC's colours. monochrome: in the terminal's own colours, the
// attributes as bold, reverse, underline and blink; ansi8: eight colours, the bright
// foregrounds as bold.
enum class ColourDepth { monochrome, ansi8, ansi16, palette256, truecolour };

// no_colour ($NO_COLOR set and not empty) or an entry without colours: monochrome; else
// COLORTERM truecolor/24bit: 24-bit; else the entry's number of colours (entry_colours), or
// without an entry (-1) TERM naming 256color: the 256-colour palette, else 16.
ColourDepth colour_depth(std::string_view colorterm, std::string_view term, int entry_colours = -1,
                         bool no_colour = false);

// The SGR parameters of a PC attribute on a monochrome terminal, as a monochrome adapter showed
// it: bright foreground bold, a non-black background reverse, blink as blink. A coloured
// foreground (not black, grey or white) is underlined, so that a highlight or a selection
// made by colour alone stays visible; a foreground as dark as the background is hidden.
std::string monochrome_sgr(std::uint8_t attr);

// The entry of the 256-colour palette (its fixed cube and grey ramp, not the themed first 16)
// nearest to an RGB value.
int nearest_256(Rgb c);
// The ANSI colour number (0-7) of a PC colour (0-7), matched by name: PC blue 1 is ANSI 4.
int ansi_of_pc(int colour);

// Appends the SGR parameters (without ESC [ and m) of a foreground or background colour.
void append_colour(std::string& out, int colour, bool background, ColourDepth depth);

}  // namespace zeph
