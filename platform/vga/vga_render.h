#pragma once
#include "platform/picture/rgb_image.h"
#include "platform/vga/vga.h"

namespace zeph {

// The picture of mode 0Dh as the monitor shows it now: 320×200 pixels from the page at the
// CRTC's displayed start address (40 bytes a row), each pixel's four plane bits through the
// attribute palette and the DAC. A blanked display (palette address source clear, or the
// sequencer's screen-off bit) shows the overscan colour, or black.
RgbImage render_graphics(const Vga& vga);

// The 8-bit value a 6-bit DAC component is shown as (0 → 0, 63 → 255).
inline std::uint8_t dac_to_8bit(std::uint8_t v) {
    return static_cast<std::uint8_t>(v << 2 | v >> 4);
}

}  // namespace zeph
