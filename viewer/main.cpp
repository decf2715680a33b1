#include "machine/machine.h"
#include "viewer/miravel_entry.h"

int main(int argc, char** argv) {
    zeph::Machine::Options options;
    options.intro_devices = true;
    return zeph::run_program(argc, argv, options,
                             [](zeph::Machine&, const zeph::ProgramArgs& args) {
                                 miravel_entry(args);
                                 return 0;
                             });
}
