// The install program: the installer's flow on the emulated PC.
#include <csignal>
#include <string>

#include "install/flow.h"
#include "machine/machine.h"
#include "platform/core/host_options.h"
#include "platform/dos/program_start.h"

namespace {

std::string usage(const std::string& command) {
    return "Usage: " + command +
           "\n"
           "Installs the Zeph product from its seven floppy disks: it asks for the floppy\n"
           "drive and the target directory (C:\\ZEPH at first), copies the files, unpacks\n"
           "the packed ones and writes a swap file. Keys only; Esc ends the installation.\n"
           "Exit status: 0 complete, 1 not complete, 4 a disk error answered with Esc,\n"
           "255 Ctrl-Break (Ctrl-C).\n";
}

}  // namespace

int main(int argc, char** argv) {
    zeph::ProgramAbout about{"install", usage, nullptr, ""};
    if (auto status = zeph::answer_host_option(argc, argv, about)) return *status;
    // A file-size limit is a full disk to a DOS program: the write comes back short.
    std::signal(SIGXFSZ, SIG_IGN);
    return zeph::run_program(argc, argv, [](zeph::Machine& machine, const zeph::ProgramArgs&) {
        std::string progpath = zeph::program_dos_path(machine.drives(), zeph::host_executable());
        return install::install_main(progpath.c_str());
    });
}
