#include "viewer/utf8_text.h"

#include "console/cp437.h"

namespace viewer {

namespace {

void add(converted_line& line, const unsigned char* bytes, int count) {
    for (int i = 0; i < count && line.length < LINE_WIDTH; ++i) line.text[line.length++] = bytes[i];
}

}  // namespace

int cp437_for(char32_t code, unsigned char out[3]) {
    const int n = zeph::cp437_form(code, out);
    if (n >= 0) return n;
    out[0] = '?';
    return 1;
}

void utf8_take(utf8_reader& r, unsigned char byte, converted_line& line) {
    if (!r.valid) return;
    if (r.pending > 0) {
        if (byte < r.low || byte > r.high) {
            r.valid = false;
            return;
        }
        r.code = (r.code << 6) | (byte & 0x3F);
        r.low = 0x80;
        r.high = 0xBF;
        if (--r.pending > 0) return;
        r.multibyte = true;
        unsigned char out[3];
        add(line, out, cp437_for(r.code, out));
        return;
    }
    if (byte < 0x80) {
        add(line, &byte, 1);
        return;
    }
    // The first byte fixes the length, and for some the range of the second byte that keeps
    // out overlong forms, surrogates and codes beyond U+10FFFF.
    if (byte >= 0xC2 && byte <= 0xDF) {
        r.pending = 1;
        r.code = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        r.pending = 2;
        r.code = byte & 0x0F;
        if (byte == 0xE0) r.low = 0xA0;
        if (byte == 0xED) r.high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        r.pending = 3;
        r.code = byte & 0x07;
        if (byte == 0xF0) r.low = 0x90;
        if (byte == 0xF4) r.high = 0x8F;
    } else {
        r.valid = false;
    }
}

void utf8_line_end(utf8_reader& r) {
    if (r.pending > 0) r.valid = false;
}

}  // namespace viewer
