#pragma once
#include <cstdint>

namespace zeph {

struct Rgb {
    std::uint8_t r, g, b;
};

// The 16 attribute colours of the PC's text modes, as the VGA's default palette shows them.
Rgb pc_rgb(int colour);

}  // namespace zeph
