#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/pc_colours.h"

namespace zeph {

// How many colours the terminal shows, as its environment tells.
enum class ColourDepth { ansi16, palette256, truecolour };

// COLORTERM truecolor/24bit: 24-bit; else TERM naming 256color: the 256-colour palette; else 16.
ColourDepth colour_depth(std::string_view colorterm, std::string_view term);

// The entry of the 256-colour palette (its fixed cube and grey ramp, not the themed first 16)
// nearest to an RGB value.
int nearest_256(Rgb c);
// The ANSI colour number (0-7) of a PC colour (0-7), matched by name: PC blue 1 is ANSI 4.
int ansi_of_pc(int colour);

// Appends the SGR parameters (without ESC [ and m) of a foreground or background colour.
void append_colour(std::string& out, int colour, bool background, ColourDepth depth);

}  // namespace zeph
