#pragma once
#include <string>

#include "console/screen_model.h"
#include "console/terminal/private/window_size.h"

namespace zeph {

// The part of the PC's screen (80 columns of screen_rows) that a terminal shows at its
// top-left: all of it on a terminal that large, else a block of the terminal's size. Rows and
// columns are 1-based.
struct ScreenView {
    int first_column = 1, first_row = 1;
    int columns = ScreenModel::kColumns, rows = ScreenModel::kRows;
    int screen_rows = ScreenModel::kRows;

    bool whole() const {
        return first_column == 1 && first_row == 1 && columns == ScreenModel::kColumns &&
               rows == screen_rows;
    }
    bool shows(int col, int row) const {
        return col >= first_column && col < first_column + columns && row >= first_row &&
               row < first_row + rows;
    }
    bool operator==(const ScreenView&) const = default;
};

// The view of screen on a terminal of size. A smaller terminal drops the rows below the last
// one that holds text first (empty rows, a frame's bottom edge: a DOS screen keeps its status
// and messages at the bottom), then rows from the top; the left columns stay. A visible cursor
// is always kept in view, so a prompt being typed at never leaves it.
ScreenView choose_view(const ScreenModel& screen, CellSize size);

// The line for the terminal's title while the view is cut; empty when it is whole.
std::string cut_notice(const ScreenView& view);

}  // namespace zeph
