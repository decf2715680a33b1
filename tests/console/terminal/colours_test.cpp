/*
 * Checks how a PC colour number becomes terminal colour codes at three depths, and how the depth
 * is chosen from two environment strings.
 */
#include "console/terminal/private/colours.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace zeph {
namespace {

// The first string wins when it names 24-bit colour, whatever the second says; otherwise the
// terminal's name decides, and these names without 256color get 16 colours.
TEST(Colours, DepthFromTheEnvironment) {
    EXPECT_EQ(colour_depth("truecolor", "xterm"), ColourDepth::truecolour);
    EXPECT_EQ(colour_depth("24bit", "xterm-256color"), ColourDepth::truecolour);
    EXPECT_EQ(colour_depth("", "tmux-256color"), ColourDepth::palette256);
    EXPECT_EQ(colour_depth("", "screen"), ColourDepth::ansi16);
    EXPECT_EQ(colour_depth("", "linux"), ColourDepth::ansi16);
}

struct ColourCase {
    int colour;
    bool background;
    const char* truecolour;
    const char* palette;
    const char* ansi;
};

class ColourTable : public ::testing::TestWithParam<ColourCase> {};

// The strings are bare SGR parameters, with no escape or final m, so several can be joined into
// one sequence.
TEST_P(ColourTable, SgrAtEachDepth) {
    const auto& c = GetParam();
    std::string t, p, a;
    append_colour(t, c.colour, c.background, ColourDepth::truecolour);
    append_colour(p, c.colour, c.background, ColourDepth::palette256);
    append_colour(a, c.colour, c.background, ColourDepth::ansi16);
    EXPECT_EQ(t, c.truecolour);
    EXPECT_EQ(p, c.palette);
    EXPECT_EQ(a, c.ansi);
}

// Palette numbers are near matches: colour 6 is 170,85,0, cube steps 3,1,0, so 16 + 36 x 3 + 6 x 1
// = 130. Greys 7 and 8 are closer on the grey ramp, at 248 and 240.
INSTANTIATE_TEST_SUITE_P(
    PcColours, ColourTable,
    ::testing::Values(ColourCase{0, true, "48;2;0;0;0", "48;5;16", "40"},
                      ColourCase{1, true, "48;2;0;0;170", "48;5;19", "44"},
                      ColourCase{3, false, "38;2;0;170;170", "38;5;37", "36"},
                      ColourCase{4, false, "38;2;170;0;0", "38;5;124", "31"},
                      ColourCase{6, true, "48;2;170;85;0", "48;5;130", "43"},
                      ColourCase{7, false, "38;2;170;170;170", "38;5;248", "37"},
                      ColourCase{8, false, "38;2;85;85;85", "38;5;240", "90"},
                      ColourCase{9, false, "38;2;85;85;255", "38;5;63", "94"},
                      ColourCase{14, false, "38;2;255;255;85", "38;5;227", "93"},
                      ColourCase{15, false, "38;2;255;255;255", "38;5;231", "97"}),
    zeph::testing::named_by([](const ColourCase& c) {
        return "colour " + std::to_string(c.colour) +
               (c.background ? " background" : " foreground");
    }));

// PC colours have blue in bit 0 and red in bit 2, ANSI the reverse, so those bits swap: 3 (011)
// becomes 6 (110).
TEST(Colours, AnsiByName) {
    // black blue green cyan red magenta brown grey
    const int want[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(ansi_of_pc(c), want[c]) << c;
}

}  // namespace
}  // namespace zeph
