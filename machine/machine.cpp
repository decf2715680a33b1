#include "machine/machine.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "console/cp437.h"
#include "console/headless/headless_display.h"
#include "console/headless/key_script.h"
#include "console/picture/screen_picture.h"
#include "console/terminal/terminal_display.h"
#include "console/window/window_display.h"
#include "machine/pc_devices.h"
#include "platform/core/outside_text.h"
#include "platform/core/program_exit.h"
#include "platform/picture/png_picture.h"
#include "platform/sdl/sdl_library.h"

namespace zeph {
namespace {

// A real-time device plays what was rendered: waits are taken in slices of this length, so
// that the clock's hook feeds it before it runs dry.
constexpr std::uint64_t kRealTimeSliceUs = 20'000;

std::unique_ptr<Clock> make_clock(const Settings& s) {
    if (s.display == Settings::Display::headless) return std::make_unique<VirtualClock>();
    return std::make_unique<RealClock>();
}

std::unique_ptr<HeadlessDisplay> make_headless(const Settings& s, const Machine::Options& options,
                                               Clock& clock, std::function<void()> disk_change) {
    auto parsed = parse_key_script(s.keys);
    if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
    if (s.screen_file) {
        std::FILE* f = std::fopen(s.screen_file->c_str(), "a");
        if (!f)
            throw std::runtime_error("ZEPH_SCREEN: cannot write to '" +
                                     outside_text(*s.screen_file) + "'");
        std::fclose(f);
    }
    HeadlessDisplay::Options o;
    o.keys = std::move(parsed.keys);
    o.screen_file = s.screen_file;
    o.out = options.out;
    o.disk_change = std::move(disk_change);
    o.unscripted_key = options.unscripted_key;
    o.final_lines_trimmed = options.final_lines_trimmed;
    o.rows = s.rows;
    return std::make_unique<HeadlessDisplay>(clock, std::move(o));
}

// ZEPH_AUDIO=auto is the system's audio output on the displays a user watches; a headless run
// is silent.
AudioTarget audio_target(const Settings& s) {
    switch (s.audio) {
        case Settings::Audio::none:
            return AudioTarget::none;
        case Settings::Audio::wav:
            return AudioTarget::wav_file;
        case Settings::Audio::automatic:
            break;
    }
    return s.display == Settings::Display::headless ? AudioTarget::none : AudioTarget::system;
}

// The setting that needs SDL from the start, or null: the window, or the system's sound when
// it plays from the start.
const char* setting_needing_sdl(const Settings& s, bool sound_at_once) {
    if (s.display == Settings::Display::window) return "ZEPH_DISPLAY=window";
    if (sound_at_once && audio_target(s) == AudioTarget::system) return "ZEPH_AUDIO=auto";
    return nullptr;
}

// Whole: the loader's words name the library and what is missing.
std::string sdl_failure(const std::string& why) {
    return outside_text(why, {.limit = PATH_MAX});
}

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The terminal display on standard output, with the keys from standard input or, when that
// is not a terminal (cmd | miravel), from keys_fd; its sequences and colours as TERM, STY (a
// GNU screen window), NO_COLOR and COLORTERM tell. Throws std::runtime_error with a one-line
// message when there is no terminal for either, or the terminal cannot show a full screen.
std::unique_ptr<Display> make_terminal(Clock& clock, const Settings& settings, int keys_fd,
                                       std::function<void()> disk_change) {
    TerminalOptions o;
    if (settings.cells != Settings::Cells::automatic)
        o.cells = settings.cells == Settings::Cells::braille ? CellPattern::braille
                                                             : CellPattern::quadrants;
    o.in_fd = keys_fd >= 0 ? keys_fd : STDIN_FILENO;
    o.out_fd = STDOUT_FILENO;
    o.colorterm = env_or_empty("COLORTERM");
    o.term = env_or_empty("TERM");
    o.in_screen = !env_or_empty("STY").empty();
    o.no_colour = !env_or_empty("NO_COLOR").empty();
    o.disk_change = std::move(disk_change);
    o.rows = settings.rows;
    return make_terminal_display(clock, std::move(o));
}

}  // namespace

Machine::Machine(const Settings& settings, Options options)
    : settings_(settings), clock_(make_clock(settings_)), printer_(settings.lpt1, append_cp437) {
    // Only the intro plays from the start; anything else opens the sound device when it first
    // sounds, so that a program starts without waiting for the device.
    const bool intro_plays = options.intro_devices && settings_.intro == Settings::Intro::on;
    // SDL is loaded for the window and the sound only. Needed from the start, and missing, the
    // run is refused here, before the display; for a sound device opened later it is said at
    // the end.
    if (const char* setting = setting_needing_sdl(settings_, intro_plays))
        if (const std::string& why = sdl_library_error(); !why.empty())
            throw std::runtime_error(setting + (": " + sdl_failure(why)));
    // The text modes' font: refused at start when it is asked for and cannot serve.
    if (settings_.font_path || settings_.display == Settings::Display::window ||
        (settings_.pictures_dir && settings_.display == Settings::Display::headless)) {
        std::string error;
        font_ = load_cp437_font(settings_.font_path, error);
        if (!font_) throw std::runtime_error(error);
    }
    make_display(settings_, options);
    console_ = std::make_unique<Console>(*display_, *display_, *clock_);
    console_scope_.emplace(*console_);
    speaker_scope_.emplace(speaker_);
    ports_scope_.emplace(ports_);
    printer_scope_.emplace(printer_);
    drives_ = std::make_unique<Drives>(settings_.drives, std::filesystem::current_path(),
                                       settings_.disk_sets);
    drives_scope_.emplace(*drives_);
    drives_->set_busy_hook([this] { console_->keep_shown(); });
    // A print command that never reads must not trap the user: Esc stops the job there too.
    printer_.set_wait_hook([this](std::uint64_t waited_us, Printer::StopKey key) {
        clock_->waited_outside(waited_us);
        if (!console_->esc_waiting()) return false;
        if (key == Printer::StopKey::take) console_->getch();
        return true;
    });
    disk_change_ = [this] {
        drives_->change_disks();
        show_disks();
    };
    show_disks();
    drives_->set_disk_moved_hook([this] { show_disks(); });
    program_ = options.program;
    console_->set_key_wait_hook([this] { failure_at_key_ = drives_->take_host_failure(); });
    // Only a changer's title has the hint to give: a disk set finds its disks itself.
    for (const auto& d : drives_->disks_in_changers())
        if (!d.set) asks_for_disk_ = options.asks_for_disk;
    console_->set_change_hook([this](const ScreenModel& screen) { screen_changed(screen); });
    // ZEPH_FM=none: no card, and its ports float.
    if (options.intro_devices && settings_.fm == Settings::Fm::opl2)
        fm_ = std::make_unique<FmCard>(ports_, *clock_);
    AudioOutputResult audio =
        make_audio_output(audio_target(settings_), settings_.wav_path, *clock_, intro_plays);
    if (!audio.error.empty()) std::fprintf(stderr, "%s\n", audio.error.c_str());
    audio_ = std::move(audio.output);
    audio_->add_source(speaker_);
    if (fm_) audio_->add_source(*fm_);
    // Without an output the display stands in for the speaker.
    speaker_.set_unheard_hook([this] {
        if (audio_->open_for_sound()) {
            hang_sound_on_clock();
        } else {
            if (audio_target(settings_) == AudioTarget::system && !sdl_library_error().empty())
                sound_failure_ = sdl_failure(sdl_library_error());
            display_->bell();
        }
    });
    hang_sound_on_clock();
    if (options.intro_devices)
        devices_ = std::make_unique<PcDevices>(settings_, ports_, *console_, fm_.get());
    if (settings_.pictures_dir && headless_) attach_pictures(*settings_.pictures_dir);
}

void Machine::hang_sound_on_clock() {
    clock_->set_hook([this](std::uint64_t now_us) { audio_->advance_to(now_us); },
                     audio_->real_time() ? kRealTimeSliceUs : 0);
}

void Machine::make_display(const Settings& settings, const Options& options) {
    auto disk_change = [this] {
        if (disk_change_) disk_change_();
    };
    if (settings.display == Settings::Display::terminal) {
        if (!isatty(STDIN_FILENO))
            keys_terminal_.fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        display_ = make_terminal(*clock_, settings, keys_terminal_.fd, disk_change);
    } else if (settings.display == Settings::Display::window) {
        WindowOptions o;
        o.program = options.program;
        o.picture_name = options.picture_name.empty() ? options.program : options.picture_name;
        o.font = &*font_;
        o.scaling = settings.scale == Settings::Scale::pixels   ? Scaling::pixels
                    : settings.scale == Settings::Scale::smooth ? Scaling::smooth
                                                                : Scaling::sharp;
        o.out = options.out;
        o.disk_change = disk_change;
        o.rows = settings.rows;
        display_ = make_window_display(*clock_, std::move(o));
    } else {
        auto headless = make_headless(settings, options, *clock_, disk_change);
        headless_ = headless.get();
        display_ = std::move(headless);
    }
}

void Machine::attach_pictures(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The result of create_directories() is not examined; what counts is whether a directory
    // stands there afterwards, so one that already existed is accepted.
    if (!std::filesystem::is_directory(dir, ec))
        throw std::runtime_error("ZEPH_PICTURES: cannot make the directory '" + outside_text(dir) +
                                 "'");
    // Snapshot 7 becomes /0007.png; the 16 bytes hold the slash, up to ten digits, the extension
    // and the ending zero. A failed picture does not stop the run: later ones are still tried, and
    // only the first failure is kept for finish() to report.
    headless_->on_key_taken([this, dir] {
        char name[16];
        std::snprintf(name, sizeof name, "/%04d.png", headless_->snapshots_taken());
        std::string error = write_key_picture(dir + name);
        if (!error.empty() && !picture_failure_) picture_failure_.emplace(dir + name, error);
    });
}

std::string Machine::write_key_picture(const std::string& path) const {
    IndexedImage scratch;
    RgbImage image;
    // The blinkers as they stand at the start of their periods: characters and cursor shown.
    draw_screen_picture(console_->screen(), devices_.get(), *font_, BlinkPhase{}, scratch, image);
    return write_png(path, image);
}

void Machine::show_disks() {
    std::string title;
    for (const auto& d : drives_->disks_in_changers()) {
        if (!title.empty()) title += "  ";
        title += std::string(1, static_cast<char>('A' + d.drive)) + ": " + outside_text(d.name) +
                 " (" + std::to_string(d.number) + " of " + std::to_string(d.disks) + ")";
    }
    if (title.empty()) return;
    // The key is the host's and nothing on the PC's screen tells of it.
    if (asking_for_disk_) title += "  Ctrl-F4: next disk";
    display_->set_title(title);
}

void Machine::screen_changed(const ScreenModel& screen) {
    for (const auto& watch : watchers_) watch(screen);
    if (!asks_for_disk_) return;
    bool asking = asks_for_disk_(screen);
    if (asking == asking_for_disk_) return;
    asking_for_disk_ = asking;
    show_disks();
}

Machine::KeysTerminal::~KeysTerminal() {
    if (fd >= 0) ::close(fd);
}

// finish() is still due here when run() was not called or an exception other than ProgramExit left
// it. The hook uses audio_, which is destroyed before clock_, so it is removed before the members
// go.
Machine::~Machine() {
    if (!finished_) finish();
    clock_->set_hook(nullptr);
}

void Machine::finish() {
    finished_ = true;
    clock_->tick();
    speaker_.nosound();  // the last tone lasts until the end
    display_->finish(console_->screen(), console_->full_screen());
    // The program did its work; what its outputs could not keep is said once, after the
    // display, and leaves the exit status as it is.
    auto report = [](const char* setting, const std::string& path, const std::string& why) {
        std::fprintf(stderr, "%s: writing '%s' failed: %s\n", setting, outside_text(path).c_str(),
                     why.c_str());
    };
    if (headless_ && settings_.screen_file)
        if (int e = headless_->screen_file_error())
            report("ZEPH_SCREEN", *settings_.screen_file, std::strerror(e));
    if (int e = audio_->close()) report("ZEPH_AUDIO", settings_.wav_path, std::strerror(e));
    if (picture_failure_)
        report("ZEPH_PICTURES", picture_failure_->first, picture_failure_->second);
    if (!sound_failure_.empty())
        std::fprintf(stderr, "ZEPH_AUDIO=auto: %s; the sound was off\n", sound_failure_.c_str());
}

int Machine::run(const std::function<int()>& body) {
    int status;
    try {
        status = body();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    finish();
    std::string line = failure_line(status);
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
    return status;
}

std::string Machine::failure_line(int status) const {
    if (status == 0 || !failure_at_key_) return "";
    return program_ + ": " + outside_text(failure_at_key_->file, {.limit = 200}) + ": " +
           failure_at_key_->reason;
}

int run_program(int argc, char** argv, Machine::Options options,
                const std::function<int(Machine&, const ProgramArgs&)>& body) {
    SettingsResult settings = read_process_settings();
    if (settings.error.empty()) settings.error = check_setting_files(settings.settings);
    if (settings.error.empty() && options.configure)
        settings.error = options.configure(settings.settings);
    if (!settings.error.empty()) {
        std::fprintf(stderr, "%s\n", settings.error.c_str());
        return 2;
    }
    ProgramArgs args;
    args.host_path = argc > 0 ? argv[0] : "";
    if (options.program.empty())
        options.program = std::filesystem::path(args.host_path).filename().string();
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
