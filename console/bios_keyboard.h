#pragma once
#include <cstdint>
#include <optional>

// The BIOS keyboard service (INT 16h) on the active console; a keystroke as scan code << 8 |
// ASCII code. Shift keys pressed alone make none.

// Function 00h: takes the next keystroke, waiting for one.
std::uint16_t bios_read_key();
// Function 01h: the keystroke waiting now, left in the buffer; none waiting: nullopt.
std::optional<std::uint16_t> bios_key_waiting();
