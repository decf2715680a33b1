#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/utf8.h"

namespace zeph {

// The PC's character set: codes 1-31 and 127 as their pictures, 0 and 255 as blanks.
char32_t cp437_to_unicode(std::uint8_t code);

// The code of a typed character: ASCII as itself, others through the upper half's glyphs.
std::optional<std::uint8_t> cp437_from_unicode(char32_t cp);

// The PC form of a character of a text from outside (a document, a paste): its own code where
// the PC's set has it (not the pictures of codes 1-31 and 127, which are control characters),
// else a look-alike of up to 3 codes, none for a character of no width (a combining accent).
// Gives the number of codes written to out; -1 when the character has no such form.
int cp437_form(char32_t code, unsigned char out[3]);

// Appends the glyph of a CP437 code as UTF-8.
inline void append_cp437(std::string& out, std::uint8_t code) {
    append_utf8(out, cp437_to_unicode(code));
}

}  // namespace zeph
