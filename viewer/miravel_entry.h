#pragma once
#include "platform/dos/program_start.h"

namespace viewer {

// The executable's entry: where the intro's launch stub goes, in front of the viewer's
// start-up, which then gets the command line untouched; without the intro (ZEPH_INTRO=off),
// straight to the start-up. Never returns.
[[noreturn]] void miravel_entry(const zeph::ProgramArgs& args, bool intro = true);

}  // namespace viewer
