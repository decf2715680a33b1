#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "console/screen_model.h"
#include "console/terminal/private/escape_writer.h"
#include "console/terminal/private/screen_view.h"

namespace zeph {

// What the terminal shows of the 80x25 screen, so that an update sends only the cells that
// changed. Scrolls of whole-width windows are replayed with the terminal's own scrolling, and
// rows drawn anew (a page on) are scrolled in where that is shorter; blanks to the end of a row
// are erased rather than written where the colours allow.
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
    };
    Cell& at(int col, int row) { return cells_[(row - 1) * ScreenModel::kColumns + col - 1]; }
    const Cell& at(int col, int row) const {
        return cells_[(row - 1) * ScreenModel::kColumns + col - 1];
    }
    // Rows top..bottom moved by count (down: towards the bottom).
    struct Block {
        int top, bottom, count;
        bool down;
    };
    // The whole update, the blocks scrolled first: each in one scroll (replay), or with its
    // new lines fed in at the region's edge one at a time, each written as it comes in.
    void draw(const ScreenModel& screen, const std::vector<Block>& blocks, bool feed_lines,
              const ScreenView& view, EscapeWriter& w);
    void replay(int top, int bottom, bool down, int count, EscapeWriter& w);
    void feed(const ScreenModel& screen, const Block& b, const ScreenView& view, EscapeWriter& w);
    // For each block of rows that changed, the scrolls that might show it for fewer bytes: by
    // the distances its new rows are shown away from their places, and by its whole height.
    std::vector<std::vector<Block>> scroll_options(const ScreenModel& screen,
                                                   const EscapeWriter& w) const;
    // The update with the scrolls of those options that make it shortest.
    void draw_shortest(const ScreenModel& screen, const ScreenView& view, EscapeWriter& w);
    // Whether shown needs drawing again to show ch in attr.
    static bool differs(const Cell& shown, std::uint8_t ch, std::uint8_t attr,
                        const EscapeWriter& w);
    struct Run {
        int row, first, last;
        int erase_from = 0;  // from this column on, the row is erased (0: written to last)
    };
    bool changed(const ScreenModel& screen, int col, int row, const ScreenView& view,
                 const EscapeWriter& w) const;
    // The changed cells of a row as runs, taking in short gaps of unchanged cells.
    void collect_runs(const ScreenModel& screen, int row, const ScreenView& view,
                      const EscapeWriter& w, std::vector<Run>& runs) const;
    // Where the writing of a run starts: before it where that is cheaper than a move.
    int lead_in(const ScreenModel& screen, const Run& run, const ScreenView& view,
                const EscapeWriter& w) const;
    // keep: the run's start is saved (where it needed a colour change) to come back to.
    void draw_run(const ScreenModel& screen, const Run& run, const ScreenView& view, bool keep,
                  EscapeWriter& w);
    // Draws the changes on the rows marked (only the runs in the current colours if asked);
    // keep (if given) marks the rows whose runs draw_run keeps.
    void draw_changes(const ScreenModel& screen, const std::vector<bool>& rows,
                      const ScreenView& view, bool only_current, EscapeWriter& w,
                      const std::vector<bool>* keep = nullptr);
    bool run_in_attribute(const ScreenModel& screen, const Run& run, int attr) const;

    std::array<Cell, ScreenModel::kColumns * ScreenModel::kMaxRows> cells_;
};

}  // namespace zeph
