#include "viewer/utf8_text.h"

#include <algorithm>
#include <cstring>

#include "console/cp437.h"
#include "platform/core/utf8.h"

namespace viewer {

namespace {

// Stand-ins for characters CP437 lacks: look-alikes for punctuation and symbols.
struct stand_in {
    char32_t code;
    const char* text;
};

constexpr stand_in STAND_INS[] = {
    {0x00A9, "(c)"},  {0x00AD, ""},     {0x00AE, "(R)"},  {0x00B4, "'"},    {0x03B2, "\xE1"},
    {0x03BC, "\xE6"}, {0x2002, " "},    {0x2003, " "},    {0x2004, " "},    {0x2005, " "},
    {0x2006, " "},    {0x2007, " "},    {0x2008, " "},    {0x2009, " "},    {0x200A, " "},
    {0x200B, ""},     {0x200C, ""},     {0x200D, ""},     {0x2010, "-"},    {0x2011, "-"},
    {0x2012, "-"},    {0x2013, "-"},    {0x2014, "-"},    {0x2015, "-"},    {0x2018, "'"},
    {0x2019, "'"},    {0x201A, "'"},    {0x201B, "'"},    {0x201C, "\""},   {0x201D, "\""},
    {0x201E, "\""},   {0x201F, "\""},   {0x2022, "\xF9"}, {0x2026, "..."},  {0x202F, " "},
    {0x2032, "'"},    {0x2033, "\""},   {0x2039, "<"},    {0x203A, ">"},    {0x205F, " "},
    {0x2060, ""},     {0x20AC, "EUR"},  {0x2122, "TM"},   {0x2126, "\xEA"}, {0x2190, "<-"},
    {0x2192, "->"},   {0x2205, "\xED"}, {0x2208, "\xEE"}, {0x2211, "\xE4"}, {0x2212, "-"},
    {0x256D, "\xDA"}, {0x256E, "\xBF"}, {0x256F, "\xD9"}, {0x2570, "\xC0"}, {0x2713, "\xFB"},
    {0x2714, "\xFB"}, {0x3000, " "},    {0xFEFF, ""},
};

constexpr bool STAND_INS_SORTED = [] {
    for (std::size_t i = 1; i < std::size(STAND_INS); ++i)
        if (STAND_INS[i - 1].code >= STAND_INS[i].code) return false;
    return true;
}();
static_assert(STAND_INS_SORTED, "looked up by binary search");

// Latin letters with marks CP437 does not have (U+00C0-U+017F): their base letter.
constexpr char LATIN_BASE[] =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
static_assert(sizeof LATIN_BASE == 0x17F - 0xC0 + 2, "one letter for each of U+00C0-U+017F");

bool no_width(char32_t code) {
    return is_combining_mark(code) || (code >= 0xFE00 && code <= 0xFE0F);
}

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
    // Codes 1-31 and 127 are control characters to the viewer and the printer, so their
    // pictures (☺, ♪, →) are never taken from them.
    if (auto pc = zeph::cp437_from_unicode(code)) {
        out[0] = *pc;
        return 1;
    }
    if (code == 0x00A0) {  // the no-break space
        out[0] = 255;
        return 1;
    }
    auto in = std::lower_bound(std::begin(STAND_INS), std::end(STAND_INS), code,
                               [](const stand_in& s, char32_t c) { return s.code < c; });
    if (in != std::end(STAND_INS) && in->code == code) {
        int n = static_cast<int>(std::strlen(in->text));
        std::memcpy(out, in->text, n);
        return n;
    }
    if (no_width(code)) return 0;
    out[0] = code >= 0xC0 && code <= 0x17F ? LATIN_BASE[code - 0xC0] : '?';
    return 1;
}

int utf8_step(utf8_reader& r, unsigned char byte, char32_t& code) {
    if (!r.valid) return -1;
    if (byte < 0x80 && r.held_count == 0) {
        code = byte;
        return 1;
    }
    r.held[r.held_count++] = static_cast<char>(byte);
    const zeph::Utf8Char c = zeph::decode_utf8({r.held, static_cast<std::size_t>(r.held_count)});
    if (c.status == zeph::Utf8Char::incomplete) return 0;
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
    return 0;
}

}  // namespace viewer
