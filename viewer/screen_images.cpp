// The viewer's packed screen images (format in screen_image.h). Each paragraph of the source is
// one screen row of the image. The sizes are fixed (the declarations carry them): short stretches
// of blanks are written out or coded as character runs where that keeps an image at its size.
#include "viewer/screen_image.h"

namespace viewer {

namespace {

// The colour and control codes as draw_screen_image reads them. Foreground names are plain colour
// numbers, background names the colour plus 16, so ON_GREY is 16 + 7 = 23. Numbers after BLANKS
// and CHARS are arguments, not codes, and each count is one less than the cells drawn. An array's
// declared size is also the length decoded: too many values do not compile, and a short list is
// filled up with zeros, which only set the black foreground.
enum : unsigned char {
    BLACK = 0,
    RED = 4,
    MAGENTA = 5,
    GREY = 7,
    DARK_GREY = 8,
    WHITE = 15,
    ON_BLACK = 16,
    ON_GREY = 23,
    NEW_ROW = 24,
    BLANKS = 25,  // n: n + 1 blanks
    CHARS = 26,   // n, x: n + 1 characters x
};

}  // namespace

// clang-format off
extern const unsigned char image_function_bar[66] = {
    BLACK, ON_GREY, CHARS, 5, 32, RED, 'F', '1', ' ', BLACK, 'P', 'r', 'i', 'n', 't', CHARS, 8,
    32, RED, 'F', '2', ' ', BLACK, 'S', 'e', 'a', 'r', 'c', 'h', CHARS, 7, 32, RED, 'F', '3',
    ' ', BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'O', 'p', 't', 'i', 'o', 'n', 's', BLANKS, 7,
    RED, 'F', '4', ' ', BLACK, 'C', 'o', 'l', 'o', 'r', 's', BLANKS, 5,
};

// Three rows of 80 cells for rows 23 to 25, each holding two boxes, 52 and 25 cells wide, with 3
// black blanks between them. The last cell lands at offset 3998, the end of the screen buffer. The
// middle row keeps black fields open for values: columns 19 to 38 and 43 to 47 in the left box, 60
// to 65 and 71 to 76 in the right. A longer label would move the fields behind it.
extern const unsigned char image_status_bar[121] = {
    WHITE, 219, ON_GREY, CHARS, 49, 223, DARK_GREY, 220, ON_BLACK, ' ', ' ', ' ', WHITE, 219,
    ON_GREY, CHARS, 22, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, BLANKS, 1, BLACK, 'P', 'e', 'r', 'c', 'e', 'n', 't', ' ', 'R', 'e', 'a', 'd',
    BLANKS, 1, DARK_GREY, ON_BLACK, 221, BLANKS, 19, WHITE, 222, ON_GREY, BLANKS, 1, DARK_GREY,
    ON_BLACK, 221, BLANKS, 4, WHITE, 222, ON_GREY, ' ', BLACK, '%', ' ', DARK_GREY, 219,
    ON_BLACK, ' ', ' ', ' ', WHITE, 219, ON_GREY, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ',
    ' ', ' ', ' ', ' ', WHITE, 222, ON_GREY, ' ', BLACK, '/', ' ', DARK_GREY, ON_BLACK, 221,
    BLANKS, 5, WHITE, 222, ON_GREY, BLANKS, 1, DARK_GREY, 219, NEW_ROW,

    WHITE, 223, DARK_GREY, CHARS, 49, 220, 219, ON_BLACK, ' ', ' ', ' ', WHITE, ON_GREY, 223,
    DARK_GREY, CHARS, 22, 220, 219,
};

// One box of 80 cells. The arrows, characters 30, 31, 17 and 16, are written as runs of one cell
// (CHARS, 0) because as plain bytes 30 and 31 draw nothing, and 17 and 16 would change the
// background. The middle row starts without ON_GREY, as the background set in the row above
// carries over NEW_ROW.
extern const unsigned char image_colours_bar[105] = {
    WHITE, 219, ON_GREY, CHARS, 77, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, BLANKS, 1, BLACK, CHARS, 0, 30, ' ', CHARS, 0, 31, BLANKS, 1, 'C', 'h', 'a',
    'n', 'g', 'e', ' ', 'F', 'o', 'r', 'e', 'g', 'r', 'o', 'u', 'n', 'd', ' ', 'C', 'o', 'l',
    'o', 'r', BLANKS, 2, CHARS, 0, 17, ' ', CHARS, 0, 16, ' ', 'C', 'h', 'a', 'n', 'g', 'e',
    ' ', 'B', 'a', 'c', 'k', 'g', 'r', 'o', 'u', 'n', 'd', ' ', 'C', 'o', 'l', 'o', 'r', ' ',
    ' ', ' ', ' ', ' ', ' ', 'F', '1', '0', ' ', 'S', 'a', 'v', 'e', BLANKS, 3, DARK_GREY, 219,
    NEW_ROW,

    WHITE, 223, DARK_GREY, CHARS, 77, 220, 219,
};

// The input field is the run CHARS, 59, 32: 60 black cells in columns 17 to 76. search_document
// puts the cursor at column 17 of row 24 and SEARCH_TEXT_MAX is 60, so a change to the label in
// front or to this count has to be made there too. The NEW_ROW at the end only moves the write
// position, as nothing follows.
extern const unsigned char image_search_input[53] = {
    WHITE, 219, ON_GREY, CHARS, 77, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, ON_GREY, CHARS, 1, 32, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'f', 'o', 'r',
    CHARS, 1, 32, DARK_GREY, ON_BLACK, 221, CHARS, 59, 32, WHITE, 222, ON_GREY, CHARS, 1, 32,
    DARK_GREY, 219, NEW_ROW,

    WHITE, ON_GREY, 223, DARK_GREY, CHARS, 77, 220, 219, NEW_ROW,
};

// Drawn at the first occurrence. The black field after the first label is 7 cells, columns 20 to
// 26; search_document prints the count with %5u from column 21, which leaves one blank on each
// side. The hints name the two keys that wait_for accepts there, Esc and the space bar.
extern const unsigned char image_search_status[116] = {
    WHITE, 219, ON_GREY, CHARS, 77, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, CHARS, 1, 32, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'S', 't', 'a', 't', 'u',
    's', CHARS, 1, 32, DARK_GREY, ON_BLACK, 221, CHARS, 6, 32, WHITE, 222, ON_GREY, CHARS, 1,
    32, BLACK, 'O', 'c', 'c', 'u', 'r', 'r', 'e', 'n', 'c', 'e', 's', BLANKS, 1, DARK_GREY,
    ON_BLACK, 221, ' ', MAGENTA, 'E', 'S', 'C', ' ', GREY, 'Q', 'u', 'i', 't', ' ', WHITE, 222,
    ON_GREY, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', MAGENTA, 'S', 'p', 'a', 'c', 'e', ' ',
    'B', 'a', 'r', ' ', GREY, 'C', 'o', 'n', 't', 'i', 'n', 'u', 'e', ' ', WHITE, 222, ON_GREY,
    ' ', DARK_GREY, 219, NEW_ROW,

    WHITE, 223, DARK_GREY, CHARS, 77, 220, 219,
};

// The longer label shifts the count field to columns 23 to 29, so the total is printed from column
// 24, not 21. Esc is the one key named, matching wait_for(27, 27).
extern const unsigned char image_search_complete[111] = {
    WHITE, 219, ON_GREY, CHARS, 77, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, BLANKS, 1, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'C', 'o', 'm', 'p', 'l',
    'e', 't', 'e', '!', BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    WHITE, 222, ON_GREY, BLANKS, 1, BLACK, 'T', 'o', 't', 'a', 'l', ' ', 'O', 'c', 'c', 'u',
    'r', 'r', 'e', 'n', 'c', 'e', 's', BLANKS, 2, DARK_GREY, ON_BLACK, 221, ' ', GREY, 'P', 'r',
    'e', 's', 's', ' ', MAGENTA, 'E', 'S', 'C', ' ', GREY, 't', 'o', ' ', 'c', 'o', 'n', 't',
    'i', 'n', 'u', 'e', ' ', WHITE, 222, ON_GREY, BLANKS, 1, DARK_GREY, 219, NEW_ROW,

    WHITE, 223, DARK_GREY, CHARS, 77, 220, 219,
};

// Fifteen rows from the top left corner; a bare NEW_ROW leaves rows 4, 8 and 12 untouched.
// print_document writes into the black fields: the line number at column 31 and the total at
// column 45 of row 6, the bar at 23 and the percentage at 48 of row 10. ON_BLACK in front of
// leading blanks is needed because the grey of an earlier row would otherwise show to the left of
// the box.
extern const unsigned char image_print_status[284] = {
    BLANKS, 29, WHITE, 219, ON_GREY, 223, 223, 223, 223, 223, 223, 223, 223, 223, 223, 223, 223,
    223, 223, 223, 223, DARK_GREY, 220, NEW_ROW,

    ON_BLACK, BLANKS, 29, WHITE, 219, ON_GREY, BLANKS, 1, BLACK, 'P', 'r', 'i', 'n', 't', ' ',
    'S', 't', 'a', 't', 'u', 's', BLANKS, 1, DARK_GREY, 219, NEW_ROW,

    ON_BLACK, BLANKS, 29, WHITE, ON_GREY, 223, DARK_GREY, CHARS, 15, 220, 219, NEW_ROW,

    NEW_ROW,

    WHITE, 219, CHARS, 51, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, BLANKS, 1, BLACK, 'C', 'u', 'r', 'r', 'e', 'n', 't', 'l', 'y', ' ', 'P', 'r',
    'i', 'n', 't', 'i', 'n', 'g', ' ', 'L', 'i', 'n', 'e', BLANKS, 1, DARK_GREY, ON_BLACK, 221,
    BLANKS, 5, WHITE, 222, ON_GREY, BLANKS, 1, BLACK, 'o', 'f', BLANKS, 1, DARK_GREY, ON_BLACK,
    221, BLANKS, 5, WHITE, 222, ON_GREY, ' ', ' ', ' ', DARK_GREY, 219, NEW_ROW,

    WHITE, 223, DARK_GREY, CHARS, 51, 220, 219, NEW_ROW,

    NEW_ROW,

    WHITE, 219, CHARS, 55, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, BLANKS, 1, BLACK, 'P', 'e', 'r', 'c', 'e', 'n', 't', ' ', 'C', 'o', 'm', 'p',
    'l', 'e', 't', 'e', BLANKS, 1, DARK_GREY, ON_BLACK, 221, BLANKS, 19, WHITE, 222, ON_GREY,
    BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ', ' ', ' ', ' ', WHITE, 222, ON_GREY, BLANKS,
    1, BLACK, '%', BLANKS, 1, DARK_GREY, 219, NEW_ROW,

    WHITE, 223, DARK_GREY, CHARS, 55, 220, 219, NEW_ROW,

    NEW_ROW,

    ON_BLACK, BLANKS, 16, WHITE, 219, ON_GREY, CHARS, 41, 223, DARK_GREY, 220, NEW_ROW,

    ON_BLACK, BLANKS, 16, WHITE, 219, ON_GREY, BLANKS, 1, BLACK, 'P', 'r', 'e', 's', 's', ' ',
    'E', 'S', 'C', ' ', 't', 'o', ' ', 'q', 'u', 'i', 't', ' ', 'p', 'r', 'i', 'n', 't', 'i',
    'n', 'g', ' ', 'a', 't', ' ', 'a', 'n', 'y', ' ', 't', 'i', 'm', 'e', BLANKS, 1, DARK_GREY,
    219, NEW_ROW,

    ON_BLACK, BLANKS, 16, WHITE, ON_GREY, 223, DARK_GREY, CHARS, 41, 220, 219,
};

// Twenty-one rows from row 3, column 19; NEW_ROW returns to column 19, since it counts from the
// destination. The five options stand on rows 8, 10, 12, 14 and 16, with 3-cell boxes in columns
// 23 to 25 and labels from column 29. The dialog code computes the same places (check mark at
// column 24, row 6 + 2n) and writes its labels over these, so both have to change together. The
// first label is magenta already because the dialog opens with option 1 selected.
extern const unsigned char image_search_options[553] = {
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', WHITE, 219, ON_GREY, CHARS, 17,
    223, DARK_GREY, 220, NEW_ROW,

    ON_BLACK, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', WHITE, 219, ON_GREY,
    BLANKS, 1, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'O', 'p', 't', 'i', 'o', 'n', 's',
    BLANKS, 1, DARK_GREY, 219, NEW_ROW,

    ON_BLACK, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', WHITE, ON_GREY, 223,
    DARK_GREY, CHARS, 17, 220, 219, NEW_ROW,

    WHITE, ON_BLACK, CHARS, 42, 220, GREY, 220, NEW_ROW,

    WHITE, 219, ON_GREY, BLANKS, 41, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ', ' ', WHITE, 222, ON_GREY, BLANKS,
    1, MAGENTA, 'C', 'a', 's', 'e', ' ', 's', 'e', 'n', 's', 'i', 't', 'i', 'v', 'i', 't', 'y',
    BLANKS, 16, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 41, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ', ' ', WHITE, 222, ON_GREY, BLANKS,
    1, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'f', 'r', 'o', 'm', ' ', 'b', 'e', 'g', 'i',
    'n', 'n', 'i', 'n', 'g', ' ', 't', 'o', ' ', 'e', 'n', 'd', ' ', ' ', ' ', ' ', ' ',
    DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 41, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ', ' ', WHITE, 222, ON_GREY, BLANKS,
    1, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'f', 'r', 'o', 'm', ' ', 'b', 'e', 'g', 'i',
    'n', 'n', 'i', 'n', 'g', ' ', 't', 'o', ' ', 'c', 'u', 'r', 's', 'o', 'r', BLANKS, 1,
    DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 41, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ', ' ', WHITE, 222, ON_GREY, BLANKS,
    1, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'f', 'r', 'o', 'm', ' ', 'c', 'u', 'r', 's',
    'o', 'r', ' ', 't', 'o', ' ', 'e', 'n', 'd', BLANKS, 7, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 41, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', ' ', ' ', WHITE, 222, ON_GREY, BLANKS,
    1, BLACK, 'S', 'e', 'a', 'r', 'c', 'h', ' ', 'e', 'n', 't', 'i', 'r', 'e', ' ', 'w', 'o',
    'r', 'd', BLANKS, 14, DARK_GREY, 219, NEW_ROW,

    WHITE, 219, BLANKS, 41, DARK_GREY, 219, NEW_ROW,

    GREY, ON_BLACK, 223, DARK_GREY, CHARS, 42, 223, NEW_ROW,

    WHITE, 219, ON_GREY, CHARS, 41, 223, DARK_GREY, 220, NEW_ROW,

    WHITE, 219, ' ', DARK_GREY, ON_BLACK, 221, ' ', MAGENTA, 'S', 'p', 'a', 'c', 'e', ' ',
    WHITE, 222, ON_GREY, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', GREY, 'T', 'o', 'g', 'g',
    'l', 'e', ' ', 'c', 'h', 'o', 'i', 'c', 'e', 's', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', WHITE, 222, ON_GREY, ' ', DARK_GREY, 219, NEW_ROW,

    WHITE, 219, ' ', DARK_GREY, ON_BLACK, 221, ' ', MAGENTA, 'E', 'S', 'C', ' ', ' ', ' ',
    WHITE, 222, ON_GREY, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', GREY, 'E', 'x', 'i', 't',
    ' ', '&', ' ', 'd', 'i', 's', 'c', 'a', 'r', 'd', ' ', 'a', 'l', 'l', ' ', 'c', 'h', 'a',
    'n', 'g', 'e', 's', WHITE, 222, ON_GREY, ' ', DARK_GREY, 219, NEW_ROW,

    WHITE, 219, ' ', DARK_GREY, ON_BLACK, 221, ' ', MAGENTA, 'F', '1', '0', ' ', ' ', ' ',
    WHITE, 222, ON_GREY, BLANKS, 1, DARK_GREY, ON_BLACK, 221, ' ', GREY, 'E', 'x', 'i', 't',
    ' ', '&', ' ', 's', 'a', 'v', 'e', ' ', 'a', 'l', 'l', ' ', 'c', 'h', 'a', 'n', 'g', 'e',
    's', ' ', ' ', ' ', WHITE, 222, ON_GREY, ' ', DARK_GREY, 219, NEW_ROW,

    WHITE, 223, DARK_GREY, CHARS, 41, 220, 219,
};
// clang-format on

}  // namespace viewer
