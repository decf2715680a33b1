#include "viewer/document_wait.h"

#include <chrono>
#include <thread>

#include "console/bios_keyboard.h"
#include "console/conio.h"
#include "viewer/line_store.h"
#include "viewer/page_rows.h"

namespace viewer {

namespace {

constexpr std::uint64_t SLICE_US = 10'000;
constexpr const char* NOTE = "Reading the document... Esc stops";

// The reading moved on within a slice of real time, which the program's clock counts too.
// The slice is waited out whatever comes, so that the page follows a fast reading a slice
// at a time rather than at every block read.
bool slice(viewer_state_t& state) {
    auto start = std::chrono::steady_clock::now();
    if (wait_for_reading(SLICE_US))
        std::this_thread::sleep_until(start + std::chrono::microseconds(SLICE_US));
    auto waited = std::chrono::steady_clock::now() - start;
    waited_outside(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(waited).count()));
    return refresh_document(state);
}

// The note on row, over what the row held, which comes back after it.
class note_shown {
  public:
    explicit note_shown(int row) : row_(row) {
        gettext(1, row_, 80, row_, held_);
        text_info info;
        gettextinfo(&info);
        window(1, 1, 80, screen_rows());
        set_colours(7, 0);
        gotoxy(1, row_);
        cputs(NOTE);
        window(info.winleft, info.wintop, info.winright, info.winbottom);
        textattr(info.attribute);
        gotoxy(info.curx, info.cury);
    }
    ~note_shown() {
        for (int column = 1; column <= 80; ++column) {
            putcell(static_cast<unsigned>((row_ - 1) * 160 + (column - 1) * 2),
                    held_[2 * (column - 1)], held_[2 * (column - 1) + 1]);
        }
    }
    note_shown(const note_shown&) = delete;
    note_shown& operator=(const note_shown&) = delete;

  private:
    int row_;
    unsigned char held_[160];
};

}  // namespace

bool wait_for_document(viewer_state_t& state, int note_row, const std::function<bool()>& ready,
                       const std::function<void()>& progress) {
    if (state.count_known || ready()) return true;
    read_ahead_of(END_OF_DOCUMENT);
    bool stopped = false;
    {
        note_shown note(note_row);
        while (!state.count_known && !ready()) {
            if (stop_key_taken()) {
                stopped = true;
                break;
            }
            if (slice(state) && progress) progress();
        }
    }
    read_ahead_of(state.bottom_line);
    // A page that was not full may be now.
    state.page_height = rows_for_page();
    return !stopped;
}

bool stop_key_taken() {
    auto key = bios_key_waiting();
    if (!key || ((*key & 0xFF) != 27 && *key != 3)) return false;
    getch();
    return true;
}

bool idle_for_document(viewer_state_t& state) {
    return slice(state);
}

}  // namespace viewer
