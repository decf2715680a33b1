/*
 * Builds the devices one program needs from its settings, runs the program's body against them and
 * hands back its exit status. Construction goes from the display up: the display supplies the
 * clock, the console draws on the display, and the scopes put console, ports, printer and drives
 * in place before sound and the PC devices are attached. run_program() turns bad settings or a
 * failed construction into a message and status 2. Otherwise Machine::run() calls the body and
 * then finish(), which brings the sound up to date and gives the last screen to the display.
 */
#include "platform/program/machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "console/headless/headless_display.h"
#include "console/headless/key_script.h"
#include "console/terminal/terminal_display.h"
#include "platform/core/program_exit.h"
#include "platform/program/pc_devices.h"

namespace zeph {
namespace {

std::unique_ptr<Display> make_headless(const Settings& s, std::FILE* out,
                                       std::function<void()> disk_change) {
    // A bad key script or an unwritable screen file throws here, before a display exists, and
    // run_program() prints the text.
    auto parsed = parse_key_script(s.keys);
    if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
    if (s.screen_file) {
        // Append mode creates a missing file but keeps the contents of an existing one, so this
        // tests writability without losing earlier output.
        std::FILE* f = std::fopen(s.screen_file->c_str(), "a");
        if (!f) throw std::runtime_error("ZEPH_SCREEN: cannot write to '" + *s.screen_file + "'");
        std::fclose(f);
    }
    HeadlessDisplay::Options o;
    o.keys = std::move(parsed.keys);
    o.screen_file = s.screen_file;
    o.out = out;
    o.disk_change = std::move(disk_change);
    return std::make_unique<HeadlessDisplay>(std::move(o));
}

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::unique_ptr<Display> make_terminal(const Settings& settings,
                                       std::function<void()> disk_change) {
    TerminalDisplay::Options o;
    // With the automatic setting, cells keeps the default that Options gives it.
    if (settings.cells != Settings::Cells::automatic)
        o.cells = settings.cells == Settings::Cells::braille ? CellPattern::braille
                                                             : CellPattern::quadrants;
    o.in_fd = STDIN_FILENO;
    o.out_fd = STDOUT_FILENO;
    o.colorterm = env_or_empty("COLORTERM");
    o.term = env_or_empty("TERM");
    // An unset NO_COLOR and an empty one count the same: colour goes off for a non-empty value
    // alone.
    o.no_colour = !env_or_empty("NO_COLOR").empty();
    o.disk_change = std::move(disk_change);
    return std::make_unique<TerminalDisplay>(std::move(o));
}

Machine::Machine(const Settings& settings, Options options)
    : settings_(settings), printer_(settings.lpt1) {
    // The display takes its callback before drives_ exists, so the callback goes through
    // disk_change_, which is looked up at the time of the call. Until that is filled in below, a
    // disk change does nothing.
    auto disk_change = [this] {
        if (disk_change_) disk_change_();
    };
    if (settings_.display == Settings::Display::terminal) {
        display_ = make_terminal(settings_, disk_change);
    } else {
        display_ = make_headless(settings_, options.out, disk_change);
    }
    console_ = std::make_unique<Console>(*display_);
    console_scope_.emplace(*console_);
    ports_scope_.emplace(ports_);
    printer_scope_.emplace(printer_);
    drives_ = std::make_unique<Drives>(settings_);
    drives_scope_.emplace(*drives_);
    disk_change_ = [this] {
        drives_->change_disks();
        show_disks();
    };
    show_disks();
    Clock& clock = display_->clock();
    // The card comes before the audio output, which is given a pointer to it. Without
    // intro_devices that pointer is null.
    if (options.intro_devices) fm_ = make_fm_card(settings_.fm, ports_, clock);
    AudioOutputResult audio = make_audio_output(settings_, clock, fm_.get());
    // An audio error is reported but does not stop construction; whatever output came back is
    // used.
    if (!audio.error.empty()) std::fprintf(stderr, "%s\n", audio.error.c_str());
    audio_ = std::move(audio.output);
    console_->set_audio(audio_.get());
    if (options.intro_devices)
        devices_ = std::make_unique<PcDevices>(settings_, ports_, *console_, fm_.get());
    // The pictures need both the PC devices and a headless display, and with either absent the
    // setting has no effect. This check is also what makes the static_cast in attach_pictures()
    // valid.
    if (settings_.pictures_dir && devices_ && dynamic_cast<HeadlessDisplay*>(display_.get()))
        attach_pictures(*settings_.pictures_dir);
}

void Machine::attach_pictures(const std::string& dir) {
    std::error_code ec;
    // The error code is not examined, because the test that follows decides by whether the
    // directory is there, however it came to be.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir))
        throw std::runtime_error("ZEPH_PICTURES: cannot make the directory '" + dir + "'");
    auto& headless = static_cast<HeadlessDisplay&>(*display_);
    headless.on_key_taken([this, dir, &headless] {
        std::string error = devices_->write_key_picture(dir, headless.snapshots_taken());
        // One message stands for all failures, so a full disk does not print a line for every key.
        if (!error.empty() && !picture_error_shown_) {
            std::fprintf(stderr, "ZEPH_PICTURES: %s\n", error.c_str());
            picture_error_shown_ = true;
        }
    });
}

void Machine::show_disks() {
    std::string title;
    for (const auto& d : drives_->disks_in_changers()) {
        if (!title.empty()) title += "  ";
        // Drive 0 becomes A, so disk 1 of 3 gives "A: NAME (1 of 3)"; a second drive follows after
        // two spaces.
        title += std::string(1, static_cast<char>('A' + d.drive)) + ": " + d.name + " (" +
                 std::to_string(d.number) + " of " + std::to_string(d.disks) + ")";
    }
    if (!title.empty()) display_->set_title(title);
}

Machine::~Machine() {
    // This covers a machine whose run() was left by an exception other than ProgramExit, or was
    // not called at all.
    if (!finished_) finish();
    console_->set_audio(nullptr);
}

void Machine::finish() {
    // Set before the work, so that a throw from the steps below does not make the destructor
    // repeat them.
    finished_ = true;
    console_->catch_up_sound();
    display_->finish(console_->screen(), console_->full_screen());
}

int Machine::run(const std::function<int()>& body) {
    int status;
    try {
        status = body();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    finish();
    return status;
}

int run_program(int argc, char** argv, Machine::Options options,
                const std::function<int(Machine&, const ProgramArgs&)>& body) {
    SettingsResult settings = read_process_settings();
    if (!settings.error.empty()) {
        std::fprintf(stderr, "%s\n", settings.error.c_str());
        return 2;
    }
    ProgramArgs args;
    args.host_path = argc > 0 ? argv[0] : "";
    for (int i = 1; i < argc; ++i) args.params.emplace_back(argv[i]);
    std::unique_ptr<Machine> machine;
    try {
        machine = std::make_unique<Machine>(settings.settings, options);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return machine->run([&] { return body(*machine, args); });
}

}  // namespace zeph
