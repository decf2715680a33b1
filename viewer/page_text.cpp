/*
 * Draws rows of the document into the console's current window, from a whole page down to one
 * glyph. write_page works out the top row from the bottom one and steps down the page through
 * write_row, which sends a DOS document's bytes to the console and walks any other kind cell by
 * cell. The caller sets the window and colours first, since both are read from the console.
 */
#include "viewer/page_text.h"

#include "console/conio.h"
#include "viewer/line_cells.h"
#include "viewer/line_store.h"

namespace viewer {

namespace {

constexpr int BLUE = 1, BRIGHT = 8;

// The attribute of a cell that looks so, from the text's attribute.
int attribute_for(int text, unsigned char look) {
    int fg = text & 0x0F, bg = (text >> 4) & 0x07;
    // Blue underlining would vanish on a blue background, so it turns bright there: text 0x1F
    // gives 0x19, while 0x07 gives 0x01.
    if (look & LOOK_UNDERLINE) fg = bg == BLUE ? BLUE | BRIGHT : BLUE;
    if (look & LOOK_BOLD) fg |= BRIGHT;
    return (text & 0xF0) | fg;
}

}  // namespace

void put_glyph(unsigned char ch) {
    if (ch != 7 && ch != 8 && ch != 10 && ch != 13) {
        putch(ch);
        return;
    }
    text_info info;
    gettextinfo(&info);
    // putcell takes a byte offset into the screen, 160 bytes a row, so the window-relative cursor
    // is first turned into screen coordinates.
    int column = info.winleft + wherex() - 1, row = info.wintop + wherey() - 1;
    putcell((row - 1) * 160 + (column - 1) * 2, ch, info.attribute);
    gotoxy(wherex() + 1, wherey());
}

void write_row(row_place place, const marked_cells& marked) {
    if (place.line < 1 || place.line > viewer_state.line_count) return;
    text_info info;
    gettextinfo(&info);
    const int text = info.attribute;
    const bool in_marked_line = marked.line == place.line;
    if (place.row > 0) put_glyph(CONTINUED_MARK);
    const std::int64_t first = first_cell_of_row(place.row);
    const int cells = place.row == 0 ? FIRST_ROW_CELLS : NEXT_ROW_CELLS;
    int current = text;
    auto use = [&current](int attribute) {
        if (attribute != current) textattr(current = attribute);
    };
    auto mark_of = [&](std::int64_t cell, int attribute) {
        if (in_marked_line && cell >= marked.from && cell < marked.to)
            return (attribute & 0xF0) | marked.fg;
        return attribute;
    };
    if (viewer_state.kind == DOS_TEXT) {
        std::int64_t cell = first;
        const std::int64_t end = first + cells;
        // A piece may be shorter than asked for, so the loop asks again from the cell reached; an
        // empty one ends the row.
        while (cell < end) {
            std::string_view piece =
                line_bytes(place.line, cell, static_cast<std::size_t>(end - cell));
            if (piece.empty()) break;
            for (char c : piece) {
                use(mark_of(cell++, text));
                putch(static_cast<unsigned char>(c));
            }
        }
    } else {
        cell_walk walk(place.line, viewer_state.kind);
        walk.skip_to(first);
        shown_cell c;
        for (int i = 0; i < cells && walk.next(c); ++i) {
            use(mark_of(first + i, attribute_for(text, c.look)));
            put_glyph(c.ch);
        }
    }
    use(text);
}

void write_page(row_place bottom, std::uint8_t height, const marked_cells& marked) {
    gotoxy(1, 1);
    clrscr();
    if (height == 0) return;
    row_place place = page_top(bottom, height);
    for (int row = 1; row <= height; ++row) {
        gotoxy(1, row);
        write_row(place, marked);
        // The document can end before the page does; the rows below stay blank from clrscr.
        if (move_rows(place, 1) == 0) break;
    }
}

}  // namespace viewer
