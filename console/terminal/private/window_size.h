#pragma once
#include <optional>

namespace zeph {

struct CellSize {
    int columns, rows;
};

// The terminal's size in cells, when it tells.
std::optional<CellSize> window_size(int fd);

}  // namespace zeph
