#pragma once
#include <memory>
#include <string>

#include "console/display.h"
#include "console/window/window_display.h"
#include "platform/audio/audio_sink.h"
#include "platform/core/clock.h"

namespace zeph {

// What the SDL module gives the machine: the window display and the system's sound device.
// It is a library of its own, loaded only when one of them is asked for, so that a headless or
// a silent run loads no SDL, and with it none of the libraries of X11, Wayland and the sound
// servers. The module is sdl_module_entry.cpp over the window display and the SDL sink; the
// loader is sdl_module.cpp.
struct SdlModule {
    const char* version;  // the programs' version: a module of another one is refused
    std::unique_ptr<Display> (*window_display)(Clock& clock, WindowOptions options);
    // Null when there is no usable device; says nothing then.
    std::unique_ptr<AudioSink> (*sound_device)(int sample_rate);
};

// The module's one exported symbol: a function that gives its SdlModule.
inline constexpr const char* kSdlModuleEntry = "zeph_sdl_module";
using SdlModuleEntry = const SdlModule* (*)();

// Where the module is: at the same place from the program's folder in the build tree and in
// an installation (lib/zeph/modules/sdl.so beside bin/). Empty when the program's own path is
// unknown.
std::string sdl_module_path();

// Loads the module at path. It stays loaded until the process ends: SDL's threads run in it.
// Throws std::runtime_error with one line, "SETTING: cannot load the SDL module 'PATH': why",
// SETTING being what asked for it (ZEPH_DISPLAY=window, ZEPH_AUDIO=auto), when the module is
// missing, cannot be loaded (SDL missing) or is not this program's.
const SdlModule& load_sdl_module(const std::string& setting, const std::string& path);

}  // namespace zeph
