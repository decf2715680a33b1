#pragma once
#include <cstdint>

namespace viewer {

// A document's bytes read as UTF-8 as they come (platform/core/utf8.h, strictly), no sequence
// cut by a line end or the end of the document.
struct utf8_reader {
    bool valid = true;       // every byte so far belongs to a well-formed sequence
    bool multibyte = false;  // a character of two or more bytes was seen
    char held[4];            // the bytes of a character begun and not yet complete
    int held_count = 0;
};

// Takes one byte of a line (never a line end or a Ctrl-Z). 1: a character is complete, in
// code; 0: the character needs more bytes; -1: the byte breaks the text (valid is cleared).
int utf8_step(utf8_reader& reader, unsigned char byte, char32_t& code);

// A line end, or the end of the document: a character cut there makes the document invalid.
void utf8_line_end(utf8_reader& reader);

// The CP437 form of a character: its own code where CP437 has it, else a stand-in of up to 3
// bytes (nothing for characters of no width). Gives the number of bytes written to out.
int cp437_for(char32_t code, unsigned char out[3]);

// A combining mark (U+0300-U+036F), which joins the character before it.
bool is_combining_mark(char32_t code);

// The letter base with mark on it where CP437 has that letter (e and U+0301: é), else 0.
char32_t compose_mark(char32_t base, char32_t mark);

}  // namespace viewer
