#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/picture/cp437_font.h"
#include "platform/audio/audio_output.h"
#include "platform/core/active.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "platform/dos/drives.h"
#include "platform/dos/program_start.h"
#include "platform/fm/fm_card.h"
#include "platform/ports/port_bus.h"
#include "platform/printer/printer.h"
#include "platform/speaker/pc_speaker.h"

namespace zeph {

class HeadlessDisplay;
class PcDevices;

// The emulated PC a program runs on, put together from the settings: the clock, the display,
// the console, the port bus, the printer, the DOS drives, the PC speaker and the sound output
// that mixes it (with the FM card's music on miravel's machine). While it lives, it is the
// machine that the programs' DOS-shaped calls reach. Nothing below this folder includes it.
class Machine {
  public:
    struct Options {
        std::FILE* out = stdout;  // the headless display's plain lines and final rows
        // The intro's hardware (processor flags, VGA and video BIOS, DOS print service, FM
        // card); miravel's machine has it, the installer's does without.
        bool intro_devices = false;
        std::string program = {};  // the window's title
        // What the window's pictures of the screen are named after (default: the program).
        std::string picture_name = {};
        // The program's command line applied to the settings before the machine is made: a
        // message refuses the run (said on standard error, status 2).
        std::function<std::string(Settings&)> configure = {};
        // Whether the screen asks for a disk: with a changer drive the title then names the
        // disk-change key.
        std::function<bool(const ScreenModel&)> asks_for_disk = {};
        // Headless: the key given when the program waits for one past the key script (a run
        // that answers for itself), and the final screen as trimmed lines for a script.
        std::function<Key(const ScreenModel&)> unscripted_key = {};
        bool final_lines_trimmed = false;
    };
    // Throws std::runtime_error with a one-line message when the settings cannot be met (a key
    // script that is not understood, a snapshot file that cannot be opened, the terminal
    // display without a terminal).
    explicit Machine(const Settings& settings, Options options);
    explicit Machine(const Settings& settings) : Machine(settings, Options{}) {}
    ~Machine();

    const Settings& settings() const { return settings_; }
    // Real on the terminal, virtual on the headless display.
    Clock& clock() { return *clock_; }
    Display& display() { return *display_; }
    // Null on the other displays.
    HeadlessDisplay* headless() { return headless_; }
    Console& console() { return *console_; }
    PcSpeaker& speaker() { return speaker_; }
    PortBus& ports() { return ports_; }
    Printer& printer() { return printer_; }
    Drives& drives() { return *drives_; }
    AudioOutput& audio() { return *audio_; }
    // Null without Options::intro_devices, or with ZEPH_FM=none.
    FmCard* fm_card() { return fm_.get(); }
    // Null without Options::intro_devices.
    PcDevices* devices() { return devices_.get(); }

    // Runs a program's body: its return value, or the status it ended with through dos_exit.
    // The display is finished (the terminal restored) before it returns. A run that ends
    // unsuccessfully after a question the program put over a failure of the host (a critical
    // error's box, an error box) then says it in one line on standard error: the host file
    // and the system's reason.
    int run(const std::function<int()>& body);
    // That line, or "" (for tests).
    std::string failure_line(int status) const;

    // Called by the host's disk-change key (Ctrl-F4).
    void set_disk_change(std::function<void()> f) { disk_change_ = std::move(f); }

    // Called with the screen whenever it has changed, as the program writes (for a host that
    // reports what the screen says).
    void watch_screen(std::function<void(const ScreenModel&)> watcher) {
        watchers_.push_back(std::move(watcher));
    }

  private:
    // The sound rendered after every wait and poll of the clock, in real-time slices for a
    // device that plays as the clock runs.
    void hang_sound_on_clock();
    // The display for the settings, on the machine's clock.
    void make_display(const Settings& settings, const Options& options);
    // The sound rendered to the end, the display finished (the terminal restored), then a
    // line on standard error for each output setting whose file could not all be written.
    void finish();
    // The disks now in the changer drives, on the display's title line, and the disk-change
    // key while the program asks for a disk.
    void show_disks();
    // The console's change hook: the watchers, and the title's disk-change hint.
    void screen_changed(const ScreenModel& screen);
    // ZEPH_PICTURES on the headless display: a picture of the screen at each key taken.
    void attach_pictures(const std::string& dir);
    std::string write_key_picture(const std::string& path) const;

    Settings settings_;
    std::optional<Cp437Font> font_;  // for the window and the pictures
    std::function<void()> disk_change_;
    std::function<bool(const ScreenModel&)> asks_for_disk_;
    bool asking_for_disk_ = false;
    std::vector<std::function<void(const ScreenModel&)>> watchers_;
    std::unique_ptr<Clock> clock_;
    // The controlling terminal, opened for the keys when standard input is not a terminal (a
    // pipe bringing a document); closed after the display.
    struct KeysTerminal {
        int fd = -1;
        ~KeysTerminal();
    } keys_terminal_;
    std::unique_ptr<Display> display_;
    HeadlessDisplay* headless_ = nullptr;
    std::unique_ptr<Console> console_;
    PcSpeaker speaker_{*clock_};
    PortBus ports_;
    Printer printer_;
    std::unique_ptr<Drives> drives_;
    std::optional<Active<Console>> console_scope_;
    std::optional<Active<PcSpeaker>> speaker_scope_;
    std::optional<Active<PortBus>> ports_scope_;
    std::optional<Active<PrinterPort>> printer_scope_;
    std::optional<Active<Drives>> drives_scope_;
    std::unique_ptr<FmCard> fm_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<PcDevices> devices_;  // last, so that it goes first
    bool finished_ = false;
    std::string program_;
    // The host's failure behind the question the program last waited for a key at.
    std::optional<Drives::HostFailure> failure_at_key_;
    // Why the sound device could not be opened when SDL is missing, said at the end.
    std::string sound_failure_;
    // The first picture that could not be written and why, said at the end.
    std::optional<std::pair<std::string, std::string>> picture_failure_;
};

// The executable's main: reads the settings (a value not understood: one line on standard
// error and status 2), builds the machine and runs body on it.
int run_program(int argc, char** argv, Machine::Options options,
                const std::function<int(Machine&, const ProgramArgs&)>& body);
inline int run_program(int argc, char** argv,
                       const std::function<int(Machine&, const ProgramArgs&)>& body) {
    return run_program(argc, argv, Machine::Options{}, body);
}

}  // namespace zeph
