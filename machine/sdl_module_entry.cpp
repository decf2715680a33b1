// The SDL module's entry point: the window display and the SDL sound device, for the loader in
// sdl_module.cpp. The module exports this function alone (sdl_module.map).
#include "console/window/window_display.h"
#include "machine/private/sdl_module.h"
#include "platform/audio/sdl_audio.h"

extern "C" [[gnu::visibility("default")]] const zeph::SdlModule* zeph_sdl_module() {
    static const zeph::SdlModule module{ZEPH_VERSION, zeph::make_window_display,
                                        zeph::open_sdl_sink};
    return &module;
}
