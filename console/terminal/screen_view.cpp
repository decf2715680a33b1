#include "console/terminal/private/screen_view.h"

#include <algorithm>

namespace zeph {
namespace {

// Text, not blanks or the lines and blocks that frames are drawn with (B0h-DFh).
bool holds_text(const ScreenModel& screen, int row) {
    for (int col = 1; col <= ScreenModel::kColumns; ++col) {
        const std::uint8_t c = screen.char_at(col, row);
        if (c != 0 && c != ' ' && c != 255 && (c < 0xB0 || c > 0xDF)) return true;
    }
    return false;
}

// The first of count places out of total (1-based) so that the view ends at or after last and
// holds want when it can.
int first_of(int count, int total, int last, int want) {
    int first = std::max(1, std::min(last, total) - count + 1);
    if (want > 0 && want < first) first = want;
    if (want > 0 && want >= first + count) first = want - count + 1;
    return std::clamp(first, 1, total - count + 1);
}

}  // namespace

ScreenView choose_view(const ScreenModel& screen, CellSize size) {
    ScreenView v;
    const int rows = screen.rows();
    v.screen_rows = rows;
    v.columns = std::clamp(size.columns, 1, ScreenModel::kColumns);
    v.rows = std::clamp(size.rows, 1, rows);
    const bool cursor = screen.cursor_shape() != 0;
    if (v.rows < rows) {
        int last = rows;
        while (last > 1 && !holds_text(screen, last)) --last;
        v.first_row = first_of(v.rows, rows, last, cursor ? screen.cursor_row() : 0);
    }
    if (v.columns < ScreenModel::kColumns)
        v.first_column =
            first_of(v.columns, ScreenModel::kColumns, 1, cursor ? screen.cursor_column() : 0);
    return v;
}

std::string cut_notice(const ScreenView& v) {
    if (v.whole()) return "";
    return "screen cut to " + std::to_string(v.columns) + "x" + std::to_string(v.rows) + ": rows " +
           std::to_string(v.first_row) + "-" + std::to_string(v.first_row + v.rows - 1) +
           ", columns " + std::to_string(v.first_column) + "-" +
           std::to_string(v.first_column + v.columns - 1) + " of 80x" +
           std::to_string(v.screen_rows);
}

}  // namespace zeph
