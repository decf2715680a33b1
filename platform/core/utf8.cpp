/*
 * Turns the bytes at the start of a view into one character, and one character into bytes, with no
 * state kept between calls. The decoder reports how many bytes it took, so a caller can walk
 * through a buffer, and tells a sequence that is merely cut short from one that is wrong.
 */
#include "platform/core/utf8.h"

namespace zeph {

Utf8Char decode_utf8(std::string_view bytes) {
    if (bytes.empty()) return {Utf8Char::incomplete};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {Utf8Char::complete, lead, 1};
    // The lead byte fixes the length and, for some, the range of the second byte that keeps
    // out overlong forms, surrogates and codes beyond U+10FFFF.
    std::size_t need;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {Utf8Char::invalid, 0, 1};
    }
    // The shift leaves the lead byte's payload bits. For E2 82 AC need is 3 and the mask 0x0F, so
    // code runs 0x2, 0x82, 0x20AC.
    char32_t code = lead & (0x7F >> need);
    for (std::size_t i = 1; i < need; ++i) {
        if (i == bytes.size()) return {Utf8Char::incomplete, 0, i};
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Length 1 even when later bytes fitted, so that the byte that broke the sequence is
        // looked at again as a possible lead.
        if (c < low || c > high) return {Utf8Char::invalid, 0, 1};
        code = code << 6 | (c & 0x3F);
        // Just the second byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return {Utf8Char::complete, code, need};
}

void append_utf8(std::string& out, char32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    auto put = [&](unsigned bits) { out += static_cast<char>(bits); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | code >> 6);
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | code >> 12);
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | code >> 18);
        put(0x80 | (code >> 12 & 0x3F));
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

}  // namespace zeph
