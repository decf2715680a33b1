/*
 * Opens the printer device and sends it the document line by line, while a status screen shows
 * line number and percentage. The functions share one stream, which stays null when the device
 * can't be opened. A missing printer or a short write counts as failure and ends the job with a
 * message.
 */
#include "viewer/printing.h"

#include <cstring>
#include <string>

#include "console/conio.h"
#include "platform/core/outside_text.h"
#include "viewer/keys.h"
#include "viewer/screen_image.h"
#include "viewer/status_line.h"

namespace viewer {

device_stream* printer_stream = nullptr;

namespace {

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
    window(1, 1, 80, 25);
    set_colours(12, 0);
    gotoxy(1, 17);
    cputs(line.c_str());
    set_colours(7, 0);
    gotoxy(1, 19);
    cputs("Press any key...");
    read_key();
}

}  // namespace

void open_printer_stream() {
    printer_stream = open_device_stream("LPT1");
    if (!printer_stream) return;
    int info = get_device_info(printer_stream);
    // Only the low byte of the information word goes back, with the raw flag added.
    set_device_info(printer_stream, (info | DEVICE_INFO_RAW) & 0xFF);
}

void print_document(line_block* const lines[], std::uint16_t line_count) {
    set_colours(5, 0);
    window(1, 1, 80, 25);
    clrscr();
    draw_image(image_print_status, screen_offset(1, 1));
    gotoxy(45, 6);
    cprintf("%4u", line_count);
    std::uint16_t printed = 0;
    bool done = false;
    while (!done) {
        int code = 0;
        // Lines go out until a key waits; a key other than Esc is read below and printing goes on.
        while (!kbhit() && printed < line_count) {
            ++printed;
            if (is_multiple(printed, PRINT_PAGE_LINES) && !send("\r\n\r\n\r\n", 6)) {
                show_printer_failure();
                return;
            }
            set_colours(5, 0);
            gotoxy(31, 6);
            cprintf("%4u", printed);
            int percent = percent_read(printed, line_count);
            gotoxy(48, 10);
            cprintf("%3d", percent);
            gotoxy(23, 10);
            set_colours(1, 0);
            // One cell for every 5 percent, so 100 fills the field's 20 cells.
            for (int cell = 0; cell < percent / 5; ++cell) putch(219);
            const unsigned char* block = *lines[printed];
            // Two bytes more than LINE_WIDTH, for the CR and LF; a stored length must not exceed
            // LINE_WIDTH.
            unsigned char line[LINE_WIDTH + 2];
            std::memcpy(line, block + 1, block[0]);
            line[block[0]] = '\r';
            line[block[0] + 1] = '\n';
            if (!send(line, block[0] + 2u)) {
                show_printer_failure();
                return;
            }
        }
        if (kbhit()) code = getch();
        done = code == 27 || printed == line_count;
    }
    // The form feed also follows a stop by Esc. Without a printer send fails first, so
    // flush_device gets no null stream.
    if (!send("\f\r\n", 3) || flush_device(printer_stream) != 0) show_printer_failure();
}

}  // namespace viewer
