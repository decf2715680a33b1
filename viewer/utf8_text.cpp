/*
 * Decodes UTF-8 one byte at a time and fits the characters to CP437. The reader carries a partial
 * character from one utf8_step to the next, and utf8_line_end catches one left unfinished. Once
 * either clears valid, every later step gives -1. The other functions keep no state and take whole
 * characters.
 */
#include "viewer/utf8_text.h"

#include "console/cp437.h"
#include "platform/core/utf8.h"

namespace viewer {

namespace {

// The letters CP437 has with a mark on them, as a letter and a combining mark.
struct marked_letter {
    char base;
    char32_t mark, letter;
};

constexpr marked_letter MARKED_LETTERS[] = {
    {'A', 0x0308, 0x00C4}, {'A', 0x030A, 0x00C5}, {'C', 0x0327, 0x00C7}, {'E', 0x0301, 0x00C9},
    {'N', 0x0303, 0x00D1}, {'O', 0x0308, 0x00D6}, {'U', 0x0308, 0x00DC}, {'a', 0x0300, 0x00E0},
    {'a', 0x0301, 0x00E1}, {'a', 0x0302, 0x00E2}, {'a', 0x0308, 0x00E4}, {'a', 0x030A, 0x00E5},
    {'c', 0x0327, 0x00E7}, {'e', 0x0300, 0x00E8}, {'e', 0x0301, 0x00E9}, {'e', 0x0302, 0x00EA},
    {'e', 0x0308, 0x00EB}, {'i', 0x0300, 0x00EC}, {'i', 0x0301, 0x00ED}, {'i', 0x0302, 0x00EE},
    {'i', 0x0308, 0x00EF}, {'n', 0x0303, 0x00F1}, {'o', 0x0300, 0x00F2}, {'o', 0x0301, 0x00F3},
    {'o', 0x0302, 0x00F4}, {'o', 0x0308, 0x00F6}, {'u', 0x0300, 0x00F9}, {'u', 0x0301, 0x00FA},
    {'u', 0x0302, 0x00FB}, {'u', 0x0308, 0x00FC}, {'y', 0x0308, 0x00FF},
};

}  // namespace

int cp437_for(char32_t code, unsigned char out[3]) {
    const int n = zeph::cp437_form(code, out);
    // 0 is a result too: the character takes no cell. Only a negative n falls through to the
    // question mark.
    if (n >= 0) return n;
    out[0] = '?';
    return 1;
}

int utf8_step(utf8_reader& r, unsigned char byte, char32_t& code) {
    if (!r.valid) return -1;
    // With bytes held, even an ASCII byte goes to the decoder: C3 then 41 is a broken sequence,
    // not an A.
    if (byte < 0x80 && r.held_count == 0) {
        code = byte;
        return 1;
    }
    r.held[r.held_count++] = static_cast<char>(byte);
    const zeph::Utf8Char c = zeph::decode_utf8({r.held, static_cast<std::size_t>(r.held_count)});
    if (c.status == zeph::Utf8Char::incomplete) return 0;
    // Emptied on success and failure alike, so held never runs past its 4 bytes.
    r.held_count = 0;
    if (c.status == zeph::Utf8Char::invalid) {
        r.valid = false;
        return -1;
    }
    r.multibyte = true;
    code = c.code;
    return 1;
}

void utf8_line_end(utf8_reader& r) {
    if (r.held_count > 0) r.valid = false;
}

bool is_combining_mark(char32_t code) {
    return code >= 0x0300 && code <= 0x036F;
}

char32_t compose_mark(char32_t base, char32_t mark) {
    for (const marked_letter& m : MARKED_LETTERS)
        if (static_cast<char32_t>(m.base) == base && m.mark == mark) return m.letter;
    // No letter in the table is 0, so 0 can mean no match.
    return 0;
}

}  // namespace viewer
