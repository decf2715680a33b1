#pragma once
// UTF-8 as every reader of the host takes it (documents, terminal keys, the window's text, font
// tables, quoted names): strictly, so that a byte sequence is one character or none. Overlong
// forms, surrogates (U+D800-U+DFFF), codes above U+10FFFF and stray continuation bytes are
// refused, as they would let one character pass for another.
#include <cstddef>
#include <string>
#include <string_view>

namespace zeph {

struct Utf8Char {
    enum Status {
        complete,    // code holds the character, length its bytes
        incomplete,  // every byte so far begins a character that goes on: more may come
        invalid,     // the first byte begins no character (length 1); read on after it
    };
    Status status;
    char32_t code = 0;
    std::size_t length = 0;  // incomplete: all the bytes given
};

// The character at the start of bytes. Nothing given is incomplete.
Utf8Char decode_utf8(std::string_view bytes);

// Appends the UTF-8 form of a character; a surrogate or a code above U+10FFFF, which have none,
// is written as U+FFFD.
void append_utf8(std::string& out, char32_t code);

}  // namespace zeph
