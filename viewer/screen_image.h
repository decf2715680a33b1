#pragma once
#include <cstdint>

namespace viewer {

// Packed screen images: the fixed decoration of the viewer's screens, drawn straight into the
// text screen buffer. Codes: 0-15 foreground, 16-23 background, 24 new row (below the start of
// the current image row), 25 n: n + 1 blanks, 26 n x: n + 1 characters x, 27 blink flip,
// 28-31 nothing, 32-255 the character itself.

// Byte offset of the cell in row r, column c (both from 1); a row above the screen's first
// gives a negative offset, whose cells are not drawn.
constexpr int screen_offset(int row, int column) {
    return (row - 1) * 160 + (column - 1) * 2;
}

// Draws length bytes of image at destination; nothing lands outside the screen buffer. The
// console's window, cursor and attribute stay as they are.
void draw_screen_image(const unsigned char* image, int destination, std::uint16_t length);

// The images, with the place each is drawn at on the 25-row screen (the bars of row 23 on the
// status bar's rows of any other).
extern const unsigned char image_function_bar[66];      // row 1, column 1
extern const unsigned char image_status_bar[121];       // row 23, column 1
extern const unsigned char image_colours_bar[105];      // row 23, column 1
extern const unsigned char image_print_status[284];     // row 1, column 1
extern const unsigned char image_search_input[53];      // row 23, column 1
extern const unsigned char image_search_status[116];    // row 23, column 1
extern const unsigned char image_search_complete[111];  // row 23, column 1
extern const unsigned char image_search_options[553];   // row 3, column 19

// Draws one of the images above whole: draw_image(image_status_bar, screen_offset(23, 1)).
template <std::uint16_t N>
void draw_image(const unsigned char (&image)[N], int destination) {
    draw_screen_image(image, destination, N);
}

}  // namespace viewer
