#pragma once
#include <array>
#include <cstdint>

#include "platform/vga/vga.h"

namespace zeph {

// What the video BIOS knows of one mode: its register set, the DAC colours it loads and the
// figures it reports.
struct VideoMode {
    std::uint8_t number;
    std::uint8_t columns;
    std::uint8_t rows;
    std::uint8_t char_height;
    std::uint8_t scan_lines_code;  // 0 200 lines, 1 350, 2 400, 3 480
    std::uint8_t pages;
    std::uint16_t page_bytes;
    VgaRegisters registers;
    std::array<Rgb6, 64> dac;
};

// The modes this BIOS sets: 03h (80×25 colour text) and 0Dh (320×200, 16 colours); null for
// any other.
const VideoMode* find_video_mode(std::uint8_t number);

}  // namespace zeph
