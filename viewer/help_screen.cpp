#include "viewer/help_screen.h"

#include "console/conio.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

const char* const colour_lines[] = {
    "  0 - Black                      0 - Black",
    "  1 - Blue                       1 - Blue",
    "  2 - Green                      2 - Green",
    "  3 - Cyan                       3 - Cyan",
    "  4 - Red                        4 - Red",
    "  5 - Magenta                    5 - Magenta",
    "  6 - Brown                      6 - Brown",
    "  7 - Grey                       7 - Grey",
    "  8 - Dark Grey",
    "  9 - Light Blue                 Program defaults to light grey text on black",
    " 10 - Light Green                background if colors are not specified",
    " 11 - Light Cyan                 on the command line",
    " 12 - Light Red",
    " 13 - Light Magenta",
    " 14 - Yellow",
    " 15 - White",
};

const char* const example_lines[] = {
    "Examples: miravel ex.lef      - Views EX.LEF using default colors",
    "          miravel ex.lef 4    - Views ex.LEF using red on black",
    "          miravel ex.lef 14 1 - Views EX.LEF using yellow on blue",
    "          miravel             - Shows this help screen",
    "          miravel/?           - Shows this help screen",
};

void line(const char* text) {
    cputs(text);
    cputs("\r\n");
}

}  // namespace

void show_help() {
    line("");
    cprintf("MIRAVEL.EXE Documentation Viewer v%s by Umberquill  %s\r\n", VIEWER_VERSION,
            VIEWER_DATE);
    line("");
    line("SYNTAX --\x10 MIRAVEL <path/filename> <foreground color> <background color>");
    line("");
    line("Path/Filename - Up to 255 characters of the filename or full path");
    line("");
    line("Foreground Color               Background Color");
    for (const char* text : colour_lines) line(text);
    getch();
    line("");
    for (const char* text : example_lines) line(text);
}

}  // namespace viewer
