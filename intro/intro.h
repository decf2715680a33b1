#pragma once
// The intro that the miravel executable runs before the viewer, and its launch stub.
#include <array>
#include <cstdint>

#include "platform/dos/program_start.h"

namespace intro {

// The viewer's start-up, entered with the command line as DOS gave it. It does not return.
using viewer_entry = void (*)(const zeph::ProgramArgs& args);

// What the stub keeps to enter the viewer once the intro is done.
struct launch_record_t {
    viewer_entry entry = nullptr;
    const zeph::ProgramArgs* prefix = nullptr;  // the program's own command line
};
extern launch_record_t launch_record;

// The intro's own program prefix: only the first 32 bytes of the command tail (at 80h: the
// length byte and up to 31 characters) are copied there; the viewer's stays whole.
extern std::array<std::uint8_t, 256> intro_prefix;

// The executable's entry: the intro once, then the viewer's start-up. Never returns.
[[noreturn]] void intro_launch(const zeph::ProgramArgs& args, viewer_entry viewer);

// Runs the intro when the processor and the display allow it; returns in every case.
void intro_main();
// Accepted (true) or refused with the message printed.
bool check_processor();
bool check_vga();

}  // namespace intro
