#include "console/terminal/window_size.h"

#include <sys/ioctl.h>

#include "console/screen_model.h"

namespace zeph {

std::optional<CellSize> window_size(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
    return CellSize{ws.ws_col, ws.ws_row};
}

bool fits_screen(CellSize size) {
    return size.columns >= ScreenModel::kColumns && size.rows >= ScreenModel::kRows;
}

std::string enlarge_notice(CellSize size) {
    std::string text = "Please enlarge the terminal to 80x25 (now " + std::to_string(size.columns) +
                       "x" + std::to_string(size.rows) + ")";
    if (size.columns > 0 && text.size() > static_cast<std::size_t>(size.columns))
        text.resize(static_cast<std::size_t>(size.columns));
    return text;
}

}  // namespace zeph
