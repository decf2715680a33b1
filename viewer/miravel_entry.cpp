/*
 * Starts the viewer directly or hands its start-up to the intro.
 */
#include "viewer/miravel_entry.h"

#include "intro/intro.h"
#include "viewer/startup.h"

namespace viewer {

namespace {

void viewer_startup(const zeph::ProgramArgs& args) {
    viewer_main(args.params);
}

}  // namespace

void miravel_entry(const zeph::ProgramArgs& args, bool intro) {
    // Control must not come back from here, or the intro would follow.
    if (!intro) viewer_startup(args);
    intro::intro_launch(args, viewer_startup);
}

}  // namespace viewer
