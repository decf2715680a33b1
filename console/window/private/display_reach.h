#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zeph {

// The displays the environment names (empty: not set).
struct DisplayNames {
    std::string x;            // DISPLAY
    std::string wayland;      // WAYLAND_DISPLAY
    std::string runtime_dir;  // XDG_RUNTIME_DIR, where a Wayland display's socket is
};

// An X display's place, as DISPLAY gives it: [host]:number[.screen].
struct XDisplayPlace {
    std::string host;  // empty: this machine's socket
    int number = 0;
};
std::optional<XDisplayPlace> parse_x_display(std::string_view display);

// Why SDL could not open a window (sdl_error: SDL's message), as the one line the window
// display is refused with: no display set, a display that cannot be reached, one that refuses
// this program (its authorisation), or one that took the connection but still gave no window.
// Asks the display server itself, as SDL does not tell these apart.
std::string window_refusal(const DisplayNames& names, const std::string& sdl_error);

}  // namespace zeph
