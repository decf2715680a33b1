#include "viewer/document_wait.h"

#include <chrono>

#include "console/bios_keyboard.h"
#include "console/conio.h"
#include "viewer/line_store.h"
#include "viewer/page_rows.h"

namespace viewer {

namespace {

constexpr std::uint64_t SLICE_US = 10'000;
constexpr const char* NOTE = "Reading the document... Esc stops";

// The reading moved on within a slice of real time, which the program's clock counts too.
bool slice(viewer_state_t& state) {
    auto start = std::chrono::steady_clock::now();
    wait_for_reading(SLICE_US);
    auto waited = std::chrono::steady_clock::now() - start;
    waited_outside(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(waited).count()));
    return refresh_document(state);
}

// Esc or Ctrl-Break next among the keys.
bool stop_key_waiting() {
    auto key = bios_key_waiting();
    return key && ((*key & 0xFF) == 27 || *key == 3);
}

void write_note(int row, bool shown) {
    text_info info;
    gettextinfo(&info);
    window(1, 1, 80, 25);
    set_colours(7, 0);
    gotoxy(1, row);
    if (shown) {
        cputs(NOTE);
    } else {
        cprintf("%*s", static_cast<int>(std::char_traits<char>::length(NOTE)), "");
    }
    window(info.winleft, info.wintop, info.winright, info.winbottom);
    textattr(info.attribute);
    gotoxy(info.curx, info.cury);
}

}  // namespace

bool wait_for_document(viewer_state_t& state, int note_row, const std::function<bool()>& ready,
                       const std::function<void()>& progress) {
    if (state.count_known || ready()) return true;
    read_ahead_of(END_OF_DOCUMENT);
    write_note(note_row, true);
    bool stopped = false;
    while (!state.count_known && !ready()) {
        if (stop_key_waiting()) {
            getch();
            stopped = true;
            break;
        }
        if (slice(state) && progress) progress();
    }
    write_note(note_row, false);
    read_ahead_of(state.bottom_line);
    // A page that was not full may be now.
    state.page_height = rows_for_page();
    return !stopped;
}

bool idle_for_document(viewer_state_t& state) {
    return slice(state);
}

}  // namespace viewer
