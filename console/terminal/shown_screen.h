#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "console/screen_model.h"
#include "console/terminal/escape_writer.h"
#include "console/terminal/screen_view.h"

namespace zeph {

// What the terminal shows of the 80x25 screen, so that an update sends only the cells that
// changed. Scrolls of whole-width windows are replayed with the terminal's own scrolling.
class ShownScreen {
  public:
    ShownScreen() { invalidate(); }

    // Nothing on the terminal is known (a cleared screen, a resize): the next update draws all.
    void invalidate();
    // Appends to w what brings the terminal from what it shows to screen, of which it shows
    // view (at its top-left). A change of view needs invalidate() first.
    void update(const ScreenModel& screen, const std::vector<ScreenModel::Scroll>& scrolls,
                EscapeWriter& w, const ScreenView& view = {});

  private:
    struct Cell {
        std::uint8_t ch = 0, attr = 0;
        bool known = false;
        bool operator==(const Cell&) const = default;
    };
    Cell& at(int col, int row) { return cells_[(row - 1) * ScreenModel::kColumns + col - 1]; }
    const Cell& at(int col, int row) const {
        return cells_[(row - 1) * ScreenModel::kColumns + col - 1];
    }
    void replay(int top, int bottom, bool down, int count, EscapeWriter& w);
    struct Run {
        int row, first, last;
    };
    // The changed cells of a row as runs, taking in short gaps of unchanged cells.
    void collect_runs(const ScreenModel& screen, int row, const ScreenView& view,
                      std::vector<Run>& runs);
    void draw_run(const ScreenModel& screen, const Run& run, const ScreenView& view,
                  EscapeWriter& w);
    bool run_in_attribute(const ScreenModel& screen, const Run& run, int attr) const;

    std::array<Cell, ScreenModel::kColumns * ScreenModel::kRows> cells_;
};

}  // namespace zeph
