#include "viewer/miravel_entry.h"

#include "viewer/startup.h"

void miravel_entry(const zeph::ProgramArgs& args) {
    // The intro's launch stub comes in here, before the start-up, leaving args as they are.
    viewer_main(args.params);
}
