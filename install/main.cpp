// The install program: the installer's flow on the emulated PC.
#include <csignal>
#include <string>

#include "install/flow.h"
#include "machine/machine.h"
#include "platform/dos/program_start.h"

int main(int argc, char** argv) {
    // A file-size limit is a full disk to a DOS program: the write comes back short.
    std::signal(SIGXFSZ, SIG_IGN);
    return zeph::run_program(argc, argv, [](zeph::Machine& machine, const zeph::ProgramArgs&) {
        std::string progpath = zeph::program_dos_path(machine.drives(), zeph::host_executable());
        return install::install_main(progpath.c_str());
    });
}
