#include "viewer/utf8_text.h"

#include "console/cp437.h"
#include "platform/core/utf8.h"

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
    if (byte < 0x80 && r.held_count == 0) {
        add(line, &byte, 1);
        return;
    }
    r.held[r.held_count++] = static_cast<char>(byte);
    const zeph::Utf8Char c = zeph::decode_utf8({r.held, static_cast<std::size_t>(r.held_count)});
    if (c.status == zeph::Utf8Char::incomplete) return;
    r.held_count = 0;
    if (c.status == zeph::Utf8Char::invalid) {
        r.valid = false;
        return;
    }
    r.multibyte = true;
    unsigned char out[3];
    add(line, out, cp437_for(c.code, out));
}

void utf8_line_end(utf8_reader& r) {
    if (r.held_count > 0) r.valid = false;
}

}  // namespace viewer
