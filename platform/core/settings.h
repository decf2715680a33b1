#pragma once
#include <functional>
#include <optional>
#include <string>

// struct Settings, made by the build from the settings' table (platform/core/settings.toml).
#include "settings_struct.h"

namespace zeph {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

struct SettingsResult {
    Settings settings;
    std::string error;  // empty when every variable was understood
};

// Reads the settings through lookup, every row of the table. stdio_is_terminal (a terminal at
// hand) decides the default display.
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
