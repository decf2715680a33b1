#include "viewer/miravel_entry.h"

#include "viewer/startup.h"

void miravel_entry(const zeph::ProgramArgs& args) {
    viewer_main(args.params);
}
