#pragma once
#include <cstdint>

#include "viewer/page_rows.h"

namespace viewer {

// Writes a character at the cursor as its glyph, control codes included (through putch, 7
// would ring and 10 move the cursor), and moves the cursor on.
void put_glyph(unsigned char ch);

// Cells of a line to draw in another colour: from to to - 1 of line, foreground fg.
struct marked_cells {
    line_number line = 0;
    std::int64_t from = 0, to = 0;
    int fg = 0;
};

// Writes one row of the document at the cursor in the current colours. A row that continues a
// line begins with its mark. A DOS document's bytes go through the console, which acts on
// their control codes as it defines them; a Linux document's cells are glyphs, an overstruck one
// bright and an underscored one in the colour a monochrome adapter underlines (blue).
void write_row(row_place place, const marked_cells& marked = {});

// Clears the page window and writes the height rows that end at bottom.
void write_page(row_place bottom, std::uint8_t height, const marked_cells& marked = {});

}  // namespace viewer
