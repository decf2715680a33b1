/*
 * Maps a text colour number to its RGB value through a constant table.
 */
#include "console/pc_colours.h"

#include <array>

namespace zeph {
namespace {

// The index is a set of bits: 1 blue, 2 green, 4 red, 8 bright, which adds 0x55 to each channel.
// Entry 6 breaks the pattern with half the green, giving brown instead of dark yellow.
constexpr std::array<Rgb, 16> kPc = {{{0x00, 0x00, 0x00},
                                      {0x00, 0x00, 0xAA},
                                      {0x00, 0xAA, 0x00},
                                      {0x00, 0xAA, 0xAA},
                                      {0xAA, 0x00, 0x00},
                                      {0xAA, 0x00, 0xAA},
                                      {0xAA, 0x55, 0x00},
                                      {0xAA, 0xAA, 0xAA},
                                      {0x55, 0x55, 0x55},
                                      {0x55, 0x55, 0xFF},
                                      {0x55, 0xFF, 0x55},
                                      {0x55, 0xFF, 0xFF},
                                      {0xFF, 0x55, 0x55},
                                      {0xFF, 0x55, 0xFF},
                                      {0xFF, 0xFF, 0x55},
                                      {0xFF, 0xFF, 0xFF}}};

}  // namespace

Rgb pc_rgb(int colour) {
    // The mask keeps the index within the table: 0x1E gives entry 14, and -1 gives 15.
    return kPc[colour & 15];
}

}  // namespace zeph
