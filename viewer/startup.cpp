#include "viewer/startup.h"

#include <cstdio>

#include "console/conio.h"
#include "platform/core/outside_text.h"
#include "platform/core/program_exit.h"
#include "viewer/command_line.h"
#include "viewer/line_store.h"
#include "viewer/printing.h"
#include "viewer/view_loop.h"

namespace viewer {

namespace {

// The console as a program finds it at start: whole screen, the attribute of the cell under the
// cursor without blink, Ctrl-Break check on. The cursor stays where the shell (or the intro's
// message) left it, so the window is only set when it is not the whole screen already.
void make_console_ready() {
    text_info info;
    gettextinfo(&info);
    if (info.winleft != 1 || info.wintop != 1 || info.winright != 80 ||
        info.winbottom != info.screenheight)
        window(1, 1, 80, info.screenheight);
    gettextinfo(&info);
    unsigned char cell[2];
    if (gettext(info.curx, info.cury, info.curx, info.cury, cell)) textattr(cell[1] & 0x7F);
    setcbrk(1);
}

}  // namespace

void viewer_main(const std::vector<std::string>& params) {
    make_console_ready();
    // The printer stream is opened on every start, whether or not anything is printed.
    open_printer_stream();
    parse_command_line(params);
    load_document(viewer_state.document_path);
    view_loop(viewer_state);
    // The DOS program dropped what did not fit without a word; nothing is dropped here but
    // what the memory cannot hold, and that is said.
    if (document_cut())
        std::fprintf(stderr,
                     "miravel: %s: only the first %lld lines were read: not enough memory\n",
                     zeph::outside_text(viewer_state.document_path, {255, false}).c_str(),
                     static_cast<long long>(viewer_state.line_count));
    viewer_exit(viewer_state.lines, viewer_state.line_count);
    zeph::dos_exit(0);
}

void viewer_exit(line_store* lines, line_number line_count) {
    release_lines(lines, line_count);
    window(1, 1, 80, screen_rows());
    cursor_on();
    set_colours(7, 0);
    clrscr();
    cputs("Coded by Umberquill\r\n");
    cputs("Doc. Viewer 1993\r\n");
    cprintf("Version %s\r\n", VIEWER_VERSION);
    cprintf("Last Compilation : %s\r\n", VIEWER_DATE);
}

}  // namespace viewer
