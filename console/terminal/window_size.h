#pragma once
#include <optional>
#include <string>

namespace zeph {

struct CellSize {
    int columns, rows;
};

// The terminal's size in cells, when it tells.
std::optional<CellSize> window_size(int fd);

// Whether the PC's 80x25 screen fits.
bool fits_screen(CellSize size);

// The one line shown while the terminal is too small, cut to its width.
std::string enlarge_notice(CellSize size);

}  // namespace zeph
