/*
 * Turns PC text attributes and colours into the parameters of terminal SGR sequences. colour_depth
 * decides what the terminal can show, and append_colour writes a colour in that depth, using
 * nearest_256 or ansi_of_pc where the PC's colour needs translating. Without colour,
 * monochrome_sgr expresses the whole attribute through text styles.
 */
#include "console/terminal/private/colours.h"

#include <array>

namespace zeph {
namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Takes 16 to 255 only: the 6x6x6 cube, then the greys from 232. For 208 the offset is 192, giving
// levels 5, 2 and 0, which is 255, 135, 0.
Rgb palette_256(int i) {
    if (i >= 232) {
        auto v = static_cast<std::uint8_t>(8 + 10 * (i - 232));
        return {v, v, v};
    }
    i -= 16;
    return {static_cast<std::uint8_t>(kCubeLevels[i / 36]),
            static_cast<std::uint8_t>(kCubeLevels[i / 6 % 6]),
            static_cast<std::uint8_t>(kCubeLevels[i % 6])};
}

int distance(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

// The order matters: no_colour and an entry of fewer than 8 colours outrank colorterm, which
// outranks larger counts. A negative entry_colours leaves the decision to the terminal's name.
ColourDepth colour_depth(std::string_view colorterm, std::string_view term, int entry_colours,
                         bool no_colour) {
    if (no_colour || (entry_colours >= 0 && entry_colours < 8)) return ColourDepth::monochrome;
    if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::truecolour;
    if (entry_colours < 0)
        return term.find("256color") != std::string_view::npos ? ColourDepth::palette256
                                                               : ColourDepth::ansi16;
    return entry_colours >= 256  ? ColourDepth::palette256
           : entry_colours >= 16 ? ColourDepth::ansi16
                                 : ColourDepth::ansi8;
}

// Attribute 0x1F gives "0;1;7", bold and reversed. The leading 0 clears earlier styles, so the
// result does not depend on what was set before.
std::string monochrome_sgr(std::uint8_t attr) {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    std::string out = "0";
    if (fg & 8) out += ";1";
    if ((fg & 7) != 0 && (fg & 7) != 7) out += ";4";
    if (attr & 0x80) out += ";5";
    if (bg != 0) out += ";7";
    if (fg == bg) out += ";8";
    return out;
}

// The search skips entries 0 to 15, whose colours vary between terminals. On a tie the lower index
// stays.
int nearest_256(Rgb c) {
    int best = 16;
    for (int i = 16; i < 256; ++i)
        if (distance(palette_256(i), c) < distance(palette_256(best), c)) best = i;
    return best;
}

// The PC has blue in bit 0 and red in bit 2, ANSI the other way round, so 1 and 4 swap. The bright
// bit is dropped.
int ansi_of_pc(int colour) {
    static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[colour & 7];
}

// Adds parameters without a separator before them, and nothing at all for monochrome. Foreground
// 12 is "91" in ansi16 and "1;31" in ansi8, where a dark colour sends 22 to end an earlier bold.
void append_colour(std::string& out, int colour, bool background, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::truecolour: {
            Rgb c = pc_rgb(colour);
            out += background ? "48;2;" : "38;2;";
            out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
            break;
        }
        case ColourDepth::palette256:
            out += background ? "48;5;" : "38;5;";
            out += std::to_string(nearest_256(pc_rgb(colour)));
            break;
        case ColourDepth::ansi16: {
            int base = (colour & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
            out += std::to_string(base + ansi_of_pc(colour));
            break;
        }
        case ColourDepth::ansi8:
            // Eight colours: a bright foreground is the bold one; a background stays dark.
            if (!background) out += colour & 8 ? "1;" : "22;";
            out += std::to_string((background ? 40 : 30) + ansi_of_pc(colour));
            break;
        case ColourDepth::monochrome:
            break;
    }
}

}  // namespace zeph
