#include "viewer/miravel_entry.h"

#include "intro/intro.h"
#include "viewer/startup.h"

namespace viewer {

namespace {

void viewer_startup(const zeph::ProgramArgs& args) {
    viewer_main(args.params);
}

}  // namespace

// The intro's launch stub first; it enters the start-up with args as they are.
void miravel_entry(const zeph::ProgramArgs& args) {
    intro::intro_launch(args, viewer_startup);
}

}  // namespace viewer
