#include "machine/machine.h"
#include "platform/core/host_options.h"
#include "viewer/help_screen.h"
#include "viewer/miravel_entry.h"
#include "viewer/viewer_state.h"

int main(int argc, char** argv) {
    zeph::ProgramAbout about{
        "miravel", [](const std::string&) { return viewer::help_text(); },
        zeph::HOST_SCREEN | zeph::HOST_INTRO | zeph::HOST_PRINTER, "MIRAVEL.LEF",
        std::string("Documentation Viewer v") + viewer::VIEWER_VERSION + " " + viewer::VIEWER_DATE};
    if (auto status = zeph::answer_host_option(argc, argv, about)) return *status;
    zeph::Machine::Options options;
    options.intro_devices = true;
    return zeph::run_program(argc, argv, options,
                             [](zeph::Machine& machine, const zeph::ProgramArgs& args) {
                                 viewer::miravel_entry(args, machine.settings().intro);
                                 return 0;
                             });
}
