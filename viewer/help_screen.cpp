/*
 * Builds the help text as two lists of lines, split where the screen pauses, and gives them out in
 * two forms. For the screen, the bytes go out unchanged with CR LF ends and a key is awaited
 * between the lists. For plain text, each byte is converted to UTF-8 and lines end in LF. Both
 * forms share the lists, so an edit to a line shows up in each.
 */
#include "viewer/help_screen.h"

#include <iterator>
#include <vector>

#include "console/conio.h"
#include "console/cp437.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

// These numbers mirror what parse_command_line accepts, 0 to 15 for text and 0 to 7 for
// background, and its defaults 7 and 0; change them together.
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

// The lines after the first empty one, in the PC character set, up to the end of the colour
// table, where the screen pauses.
std::vector<std::string> lines_before_pause() {
    // In the syntax line the blank after \x10 ends the escape; a hex digit there would be read as
    // part of it.
    std::vector<std::string> lines = {
        std::string("MIRAVEL.EXE Documentation Viewer v") + VIEWER_VERSION + " by Umberquill  " +
            VIEWER_DATE,
        "",
        "SYNTAX --\x10 MIRAVEL <path/filename> <foreground color> <background color>",
        "",
        "Path/Filename - Up to 255 characters of the filename or full path",
        "",
        "Foreground Color               Background Color",
    };
    lines.insert(lines.end(), std::begin(colour_lines), std::end(colour_lines));
    return lines;
}

std::vector<std::string> lines_after_pause() {
    // The empty string sets the examples apart from the colour table in both forms.
    std::vector<std::string> lines = {""};
    lines.insert(lines.end(), std::begin(example_lines), std::end(example_lines));
    return lines;
}

void put_line(const std::string& text) {
    cputs(text.c_str());
    cputs("\r\n");
}

void add_utf8_line(std::string& text, const std::string& line) {
    // The unsigned type keeps codes above 127 from turning negative where plain char is signed.
    for (unsigned char c : line) zeph::append_cp437(text, c);
    text += "\n";
}

}  // namespace

void show_help() {
    cputs("\r\n");
    for (const std::string& line : lines_before_pause()) put_line(line);
    getch();
    for (const std::string& line : lines_after_pause()) put_line(line);
}

std::string help_text() {
    std::string text;
    for (const std::string& line : lines_before_pause()) add_utf8_line(text, line);
    for (const std::string& line : lines_after_pause()) add_utf8_line(text, line);
    return text;
}

}  // namespace viewer
