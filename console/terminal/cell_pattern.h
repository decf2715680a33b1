#pragma once

namespace zeph {

// A graphics picture on the terminal in cells of two colours each, the set points in the
// foreground. Quadrant blocks (▘▝▖▗ and their combinations) give 2×2 points a cell: on 160×50
// cells a 320×200 picture keeps every pixel column and two pixel rows a point. Where a cell
// covers more of the picture (80×25), braille patterns give 2×4: the intro's 8×16 glyphs keep
// 4×8 points, enough to tell its letters apart, where quadrants left blobs.
enum class CellPattern { quadrants, braille };

}  // namespace zeph
