#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// A document's bytes read as UTF-8 while they are loaded: whether they are valid, and each
// character in the PC character set, as it will be stored when the whole document is valid
// UTF-8 and holds at least one character of two or more bytes.
struct utf8_reader {
    bool valid = true;       // every byte so far belongs to a well-formed sequence
    bool multibyte = false;  // a character of two or more bytes was seen
    char held[4];            // the bytes of a character begun and not yet complete
    int held_count = 0;
};

// A line's characters after conversion: at most LINE_WIDTH are kept.
struct converted_line {
    unsigned char text[LINE_WIDTH];
    int length = 0;
};

// Takes one byte of a line (never a line end or a Ctrl-Z); a character it completes is added
// to line in CP437.
void utf8_take(utf8_reader& reader, unsigned char byte, converted_line& line);

// A line end, or the end of the document: a character cut there makes the document invalid.
void utf8_line_end(utf8_reader& reader);

// The CP437 form of a character: its own code where CP437 has it, else a stand-in of up to 3
// bytes (nothing for characters of no width). Gives the number of bytes written to out.
int cp437_for(char32_t code, unsigned char out[3]);

}  // namespace viewer
