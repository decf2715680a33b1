#include "viewer/printing.h"

#include <string>

#include "console/conio.h"
#include "platform/core/outside_text.h"
#include "viewer/document_wait.h"
#include "viewer/keys.h"
#include "viewer/line_cells.h"
#include "viewer/screen_image.h"
#include "viewer/status_line.h"

namespace viewer {

device_stream* printer_stream = nullptr;

namespace {

// The row for a note while the document is still being read, below the status panels.
constexpr int WAIT_ROW = 17;
constexpr std::int64_t SEND_PIECE = 1 << 16;

bool send(const void* bytes, std::size_t size) {
    return printer_stream && write_device(bytes, size, printer_stream) == size;
}

// A failed write ends the printing: the reason on a line of its own, then a key.
void show_printer_failure() {
    // The reason comes from the host (a command's own words), quoted as outside text in plain
    // characters, within one row.
    std::string line = "Printing stopped: ";
    line += printer_stream ? zeph::outside_text(device_error(printer_stream), {58, true})
                           : "no printer on LPT1";
    if (line.size() > 79) line.resize(79);
    window(1, 1, 80, screen_rows());
    set_colours(12, 0);
    gotoxy(1, 17);
    cputs(line.c_str());
    set_colours(7, 0);
    gotoxy(1, 19);
    cputs("Press any key...");
    read_key();
}

// Line n with its line end: a DOS document's bytes as they are, a Linux one's characters as the
// page shows them, in as few writes as a whole line allows.
bool print_line(line_number n, std::string& out) {
    out.clear();
    for (std::int64_t cell = 0;; cell += SEND_PIECE) {
        if (!line_cells_text(n, cell, SEND_PIECE, out)) break;
        if (static_cast<std::int64_t>(out.size()) < SEND_PIECE) break;
        if (!send(out.data(), out.size())) return false;
        out.clear();
    }
    out += "\r\n";
    return send(out.data(), out.size());
}

}  // namespace

void open_printer_stream() {
    printer_stream = open_device_stream("LPT1");
    if (!printer_stream) return;
    int info = get_device_info(printer_stream);
    // Only the low byte of the information word goes back, with the raw flag added.
    set_device_info(printer_stream, (info | DEVICE_INFO_RAW) & 0xFF);
}

void print_document(line_store* /*lines*/, line_number /*line_count*/) {
    // The document as the viewer reads it (viewer_state's): more lines may come meanwhile.
    viewer_state_t& state = viewer_state;
    set_colours(5, 0);
    window(1, 1, 80, screen_rows());
    clrscr();
    draw_image(image_print_status, screen_offset(1, 1));
    auto show_count = [&state] {
        set_colours(5, 0);
        write_figure(45, 6, 4, state.line_count, !state.count_known);
    };
    show_count();
    line_number printed = 0;
    bool done = false;
    std::string line;
    while (!done) {
        int code = 0;
        while (!kbhit() && (printed < state.line_count || !state.count_known)) {
            // The next line is printed once it has been read to its end.
            if (!state.count_known && printed + 1 >= state.line_count) {
                auto ended = [&] { return state.line_count > printed + 1; };
                if (!wait_for_document(state, WAIT_ROW, ended, show_count)) {
                    done = true;  // Esc while the document is read
                    break;
                }
                show_count();
                if (printed >= state.line_count) break;
            }
            ++printed;
            if (is_multiple(printed, PRINT_PAGE_LINES) && !send("\r\n\r\n\r\n", 6)) {
                show_printer_failure();
                return;
            }
            set_colours(5, 0);
            write_figure(31, 6, 4, printed, false);
            gotoxy(48, 10);
            if (state.count_known) {
                int percent = percent_read(printed, state.line_count);
                cprintf("%3d", percent);
                gotoxy(23, 10);
                set_colours(1, 0);
                for (int cell = 0; cell < percent / 5; ++cell) putch(219);
            } else {
                cputs("  ?");
            }
            if (!print_line(printed, line)) {
                show_printer_failure();
                return;
            }
        }
        if (kbhit()) code = getch();
        done = done || code == 27 || (printed == state.line_count && state.count_known);
    }
    if (!send("\f\r\n", 3) || flush_device(printer_stream) != 0) show_printer_failure();
}

}  // namespace viewer
