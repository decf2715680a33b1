/*
 * Asks the kernel for a terminal's size in cells; a zero width or height counts as unknown, like a
 * failed call.
 */
#include "console/terminal/private/window_size.h"

#include <sys/ioctl.h>

namespace zeph {

std::optional<CellSize> window_size(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
    return CellSize{ws.ws_col, ws.ws_row};
}

}  // namespace zeph
