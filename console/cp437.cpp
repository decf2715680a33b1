#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>

namespace zeph {
namespace {

constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by code minus 128, so the order is fixed: 0x00E9 at index 2 belongs to code 130.
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020};

// Stand-ins for characters CP437 lacks: look-alikes for punctuation and symbols.
struct StandIn {
    char32_t code;
    const char* text;
};

// The texts hold CP437 codes, not UTF-8: \xE1 is code 225, whose glyph is 0x00DF. None may be
// longer than 3 bytes, the size of cp437_form's out, and the entries must stay in ascending order
// of code.
constexpr StandIn kStandIns[] = {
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

constexpr bool kStandInsSorted = [] {
    // The >= also rejects a code listed twice, so a misplaced or repeated entry stops the build
    // instead of being missed by the search.
    for (std::size_t i = 1; i < std::size(kStandIns); ++i)
        if (kStandIns[i - 1].code >= kStandIns[i].code) return false;
    return true;
}();
static_assert(kStandInsSorted, "looked up by binary search");

// Latin letters with marks CP437 does not have (U+00C0-U+017F): their base letter.
constexpr char kLatinBase[] =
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
// The 2 counts the inclusive end of the range and the string's closing zero: 192 letters, 193
// bytes.
static_assert(sizeof kLatinBase == 0x17F - 0xC0 + 2, "one letter for each of U+00C0-U+017F");

// Combining accents and variation selectors, which change the character before them and take no
// cell themselves.
bool no_width(char32_t code) {
    return (code >= 0x0300 && code <= 0x036F) || (code >= 0xFE00 && code <= 0xFE0F);
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t code) {
    if (code < 32) return kLow[code];
    // Neither table covers 127: kLow ends at 31 and kHigh starts at 128.
    if (code == 127) return 0x2302;
    if (code < 128) return code;
    return kHigh[code - 128];
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t cp) {
    // Control codes and 127 pass through as themselves here, while their pictures, such as 0x263A,
    // are not in the searched table and give nullopt.
    if (cp < 128) return static_cast<std::uint8_t>(cp);
    // Sorted for a binary search: loading a document asks for each character it holds.
    using Pair = std::pair<char32_t, std::uint8_t>;
    // Built once, at the first call. Only 127 of the 128 upper codes go in: the last, 255, maps to
    // a blank, which the ASCII test above has already answered with 32.
    static const std::array<Pair, 127> upper = [] {
        std::array<Pair, 127> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = {kHigh[i], static_cast<std::uint8_t>(128 + i)};
        std::sort(t.begin(), t.end());
        return t;
    }();
    // The 0 sorts before the real codes, which start at 128, so the search lands on the entry for
    // cp if there is one.
    auto it = std::lower_bound(upper.begin(), upper.end(), Pair{cp, 0});
    if (it == upper.end() || it->first != cp) return std::nullopt;
    return it->second;
}

int cp437_form(char32_t code, unsigned char out[3]) {
    // Codes 1-31 and 127 are control characters to the viewer, the printer and a paste, so
    // their pictures (☺, ♪, →) are never taken from them.
    if (auto pc = cp437_from_unicode(code)) {
        out[0] = *pc;
        return 1;
    }
    // The search above cannot find this one, because the table gives code 255 as 0x0020.
    if (code == 0x00A0) {  // the no-break space
        out[0] = 255;
        return 1;
    }
    auto in = std::lower_bound(std::begin(kStandIns), std::end(kStandIns), code,
                               [](const StandIn& s, char32_t c) { return s.code < c; });
    if (in != std::end(kStandIns) && in->code == code) {
        // The closing zero is not copied, so the returned count is the caller's only measure of
        // what out holds.
        int n = static_cast<int>(std::strlen(in->text));
        std::memcpy(out, in->text, n);
        return n;
    }
    if (no_width(code)) return 0;
    if (code >= 0xC0 && code <= 0x17F) {
        // Only letters without a code of their own get this far: 0x0101 is index 65, an a, while
        // 0x00E9 has already left as 130.
        out[0] = kLatinBase[code - 0xC0];
        return 1;
    }
    return -1;
}

}  // namespace zeph
