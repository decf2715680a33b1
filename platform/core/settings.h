#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zeph {

// The emulated PC's settings, from the ZEPH_* environment variables, read once at start.
struct Settings {
    enum class Display { terminal, headless, window };
    enum class Video { vga, ega };
    enum class Cpu { i286, i8086 };
    enum class Fm { opl2, none };
    enum class Audio { automatic, none, wav };
    // The cell patterns of a graphics picture on the terminal (ZEPH_CELLS).
    enum class Cells { automatic, quadrants, braille };

    Display display = Display::headless;
    std::string keys;                         // ZEPH_KEYS, the headless key script
    std::optional<std::string> screen_file;   // ZEPH_SCREEN
    std::optional<std::string> pictures_dir;  // ZEPH_PICTURES
    std::optional<std::string> font_path;     // ZEPH_FONT: the text modes' primary font
    // ZEPH_DRIVE_A..Z: the host directories or disk images of each drive (several: a disk
    // changer).
    std::array<std::vector<std::string>, 26> drives;
    std::optional<std::string> lpt1;  // ZEPH_LPT1 as given; unset: the default spooler
    Video video = Video::vga;
    Cpu cpu = Cpu::i286;
    Fm fm = Fm::opl2;
    Audio audio = Audio::automatic;
    std::string wav_path;  // with Audio::wav
    Cells cells = Cells::automatic;
    bool intro = true;  // ZEPH_INTRO: miravel's intro before the viewer
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

struct SettingsResult {
    Settings settings;
    std::string error;  // empty when every variable was understood
};

// Reads the settings through lookup. stdio_is_terminal decides the default display.
SettingsResult read_settings(const EnvLookup& lookup, bool stdio_is_terminal);

// Whether every file a setting names can be used (ZEPH_SCREEN, ZEPH_PICTURES, ZEPH_AUDIO's
// wav file, ZEPH_LPT1's file): empty, or a one-line message naming the setting.
std::string check_setting_files(const Settings& settings);

// Whether the terminal display can run: standard output is a terminal, and the keys have one
// too, standard input or else the controlling terminal (when standard input is a pipe).
bool terminal_at_hand();

// The process environment, and whether there is a terminal at hand.
SettingsResult read_process_settings();

}  // namespace zeph
