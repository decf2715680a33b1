#pragma once

namespace zeph {

// How the window display brings its picture to the window's size (ZEPH_SCALE).
enum class Scaling {
    // The largest rectangle of the picture's shape that fits. Along an axis scaled by a whole
    // number, nearest pixels; else the picture is first made a whole number of times larger
    // (the next above), then brought down to the size by a linear filter: every pixel the same
    // width, edges at most one pixel soft.
    sharp,
    // As tall as the largest whole multiple of the scan lines that fits (the largest that fits
    // when not even one does), nearest pixels.
    pixels,
    // The largest rectangle of the picture's shape that fits, a linear filter.
    smooth,
};

}  // namespace zeph
