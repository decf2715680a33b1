// The install program: the installer's flow on the emulated PC.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "install/command_line.h"
#include "install/flow.h"
#include "install/screen_text.h"
#include "install/unattended.h"
#include "machine/machine.h"
#include "platform/core/host_options.h"
#include "platform/dos/program_start.h"

namespace {

// The exit statuses listed at the end are set in several places: 0 and 1 come from install_main, 2
// from main and from a target directory that cannot be made, and 4 from Esc in the critical-error
// handler.
std::string usage(const std::string& command) {
    return "Usage: " + command + " [OPTION]... [DISK]...\n" +
           "Installs the Zeph product from its seven disks: it asks for the floppy drive\n"
           "and the target directory (C:\\ZEPH at first), copies the files, unpacks the\n"
           "packed ones and writes a swap file. Keys only; Esc ends the installation.\n"
           "\n"
           "Each DISK is a directory or a floppy image, in disk order. Together they are\n"
           "drive A:, a disk set, which holds whichever of them has the file the installer\n"
           "looks for: no disk is changed by hand. Without DISKs the disks are those of\n"
           "ZEPH_DRIVE_A (or ZEPH_DRIVE_B), a set when separated by '+'; separated by ':'\n"
           "they are a disk changer, and Ctrl-F4 puts the next disk into the drive (the\n"
           "title says \"Ctrl-F4: next disk\" while one is asked for).\n"
           "\n"
           "  --target DIR  drive C: is DIR, made if missing (default: ZEPH_DRIVE_C, else\n"
           "                the current directory); the product goes to C:\\ZEPH in it\n"
           "  --yes         install with no one at the keys: the dialogs' answers taken\n"
           "                (the disks' drive, C:\\ZEPH), no terminal needed, progress on\n"
           "                standard error, the closing line on standard output; a\n"
           "                question it cannot answer ends the run not complete\n"
           "  --help        this help, then exit\n"
           "  --version     the version, then exit\n"
           "\n"
           "Exit status: 0 complete, 1 not complete, 2 a usage error or no disks to install\n"
           "from, 4 a disk error answered with Esc, 255 Ctrl-Break (Ctrl-C).\n";
}

}  // namespace

// Settles help, version and usage errors before any machine is set up, then describes the run to
// run_program through callbacks: configure applies the command line to the settings, and body
// makes the target directory and runs the installer on the machine. The callbacks hold references
// to main's locals, which outlive the run.
int main(int argc, char** argv) {
    zeph::ProgramAbout about{"install", usage, nullptr, ""};
    const std::string command = zeph::command_name(argc, argv, about.name);
    install::CommandLine line =
        install::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help || line.version) {
        // Writable arrays, because an argv entry is a char* and a string literal cannot be one.
        char option[] = "--help", other[] = "--version";
        // A fresh argument list with just the one option, wherever it stood among the others;
        // --help wins when both are given. This comes before the error check, so "--help --bogus"
        // still prints the help.
        char* answer[] = {argc > 0 ? argv[0] : nullptr, line.help ? option : other, nullptr};
        return *zeph::answer_host_option(2, answer, about);
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", command.c_str(),
                     line.error.c_str(), command.c_str());
        return 2;
    }
    // A file-size limit is a full disk to a DOS program: the write comes back short.
    std::signal(SIGXFSZ, SIG_IGN);

    // With --yes: made with the machine, and gone (its line ended) before the closing line.
    std::optional<install::UnattendedReport> report;
    zeph::Machine::Options options;
    options.picture_name = "zeph-install";  // its installed name, which says what it installs
    // A message returned here refuses the run; an empty string lets it go on.
    options.configure = [&](zeph::Settings& settings) {
        return install::apply_command_line(line, settings, command);
    };
    // Works from the screen's text, so it knows both the disk prompt and the error boxes about a
    // wrong or unready disk.
    options.asks_for_disk = install::asks_for_disk;
    if (line.yes) {
        // report is empty until body fills it, so this must not be called before body has begun.
        options.unscripted_key = [&](const zeph::ScreenModel& s) { return report->unanswered(s); };
        options.final_lines_trimmed = true;
    }
    auto body = [&](zeph::Machine& machine, const zeph::ProgramArgs&) {
        // The destructor ends the report on each way out of body, the early return included.
        // Without it the report would last until main returns, since it is declared out there.
        struct Ended {
            std::optional<install::UnattendedReport>& report;
            ~Ended() { report.reset(); }
        } ended{report};
        if (line.yes) {
            // Filled before the screen is watched, because the watcher dereferences it.
            report.emplace(stderr, command);
            machine.watch_screen([&](const zeph::ScreenModel& s) { report->screen_changed(s); });
        }
        // Comes before install_main, whose dialogs and copying need drive C: to have its
        // directory.
        if (std::string refused = install::make_target(line, command); !refused.empty()) {
            std::fprintf(stderr, "%s\n", refused.c_str());
            return 2;
        }
        // install_main takes the preset floppy letter from the start of this path when the program
        // was started from A: or B:.
        std::string progpath = zeph::program_dos_path(machine.drives(), zeph::host_executable());
        return install::install_main(progpath.c_str());
    };
    return zeph::run_program(argc, argv, options, body);
}
