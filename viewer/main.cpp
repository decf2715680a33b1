#include "platform/program/machine.h"
#include "viewer/miravel_entry.h"

int main(int argc, char** argv) {
    return zeph::run_program(argc, argv, [](zeph::Machine&, const zeph::ProgramArgs& args) {
        miravel_entry(args);
        return 0;
    });
}
