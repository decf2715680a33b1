/*
 * Answers host options first, then refuses a start that could never receive a key, and only then
 * runs the viewer inside the machine. Each early exit hands back its own status, so the machine is
 * not set up for it.
 */
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "machine/machine.h"
#include "platform/core/host_options.h"
#include "platform/core/settings.h"
#include "viewer/help_screen.h"
#include "viewer/line_store.h"
#include "viewer/miravel_entry.h"
#include "viewer/viewer_state.h"

namespace {

// The document is standard input, and nothing can give the keys: no terminal, no key script,
// no display chosen. The headless display would only run out of keys at once.
bool nothing_for_the_keys(int argc, char** argv) {
    // Being set is enough, even to an empty value: the keys are then taken as provided for.
    if (std::getenv("ZEPH_DISPLAY") || std::getenv("ZEPH_KEYS")) return false;
    const std::string_view path = argc > 1 ? argv[1] : "";
    // Without a parameter, a pipe or regular file on standard input counts as the document; with
    // one, only these four spellings do.
    const bool from_standard_input = argc == 1
                                         ? viewer::standard_input_is_a_document()
                                         : path == "-" || path == "/dev/stdin" ||
                                               path == "/dev/fd/0" || path == "/proc/self/fd/0";
    return from_standard_input && !zeph::terminal_at_hand();
}

}  // namespace

int main(int argc, char** argv) {
    zeph::ProgramAbout about{
        "miravel", [](const std::string&) { return viewer::help_text(); }, "MIRAVEL.LEF",
        std::string("Documentation Viewer v") + viewer::VIEWER_VERSION + " " + viewer::VIEWER_DATE};
    // Must come before the check for keys, so that asking for help still works in a pipeline
    // without a terminal.
    if (auto status = zeph::answer_host_option(argc, argv, about)) return *status;
    if (nothing_for_the_keys(argc, argv)) {
        std::fprintf(stderr,
                     "miravel: the document comes from standard input, and there is no terminal "
                     "for the keys\n");
        return 2;
    }
    zeph::Machine::Options options;
    options.intro_devices = true;
    return zeph::run_program(
        argc, argv, options, [](zeph::Machine& machine, const zeph::ProgramArgs& args) {
            // Does not return, so the 0 below is never reached.
            viewer::miravel_entry(args, machine.settings().intro == zeph::Settings::Intro::on);
            return 0;
        });
}
