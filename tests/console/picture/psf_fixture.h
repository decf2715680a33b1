/*
 * Builds PSF1 and PSF2 font files in memory for tests. Both builders write a header, the glyph
 * rows and then, if wanted, the Unicode table, one entry per glyph in glyph order. An entry lists
 * single characters first, then sequences, then an end mark.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/utf8.h"

namespace zeph::testing {

// A console font for tests: glyph g's rows are all the byte g (so a glyph is recognised by its
// first row), and the Unicode table maps each glyph to the characters given for it.
struct PsfFixture {
    // A row holds just the low byte of g, so with 512 glyphs, glyph 300 looks like glyph 44. A
    // PSF1 header can state 256 or 512 and no other count.
    int glyphs = 256;
    int height = 16;
    std::vector<std::pair<int, char32_t>> mapping;                 // glyph, character
    std::vector<std::pair<int, std::vector<char32_t>>> sequences;  // glyph, combining sequence
    bool table = true;

    std::vector<char32_t> chars_of(int g) const {
        std::vector<char32_t> cs;
        for (auto [glyph, cp] : mapping)
            if (glyph == g) cs.push_back(cp);
        return cs;
    }

    std::string psf1() const {
        std::string b = {0x36, 0x04, static_cast<char>((glyphs == 512 ? 1 : 0) | (table ? 2 : 0)),
                         static_cast<char>(height)};
        for (int g = 0; g < glyphs; ++g) b.append(height, static_cast<char>(g));
        if (!table) return b;
        // Low byte first, 16 bits: a character above U+FFFF would lose its upper bits in a PSF1
        // table.
        auto put16 = [&b](unsigned v) {
            b += static_cast<char>(v & 0xFF);
            b += static_cast<char>(v >> 8);
        };
        for (int g = 0; g < glyphs; ++g) {
            for (char32_t cp : chars_of(g)) put16(cp);
            for (const auto& [glyph, seq] : sequences) {
                if (glyph != g) continue;
                put16(0xFFFE);
                for (char32_t cp : seq) put16(cp);
            }
            put16(0xFFFF);
        }
        return b;
    }

    std::string psf2() const {
        std::string b = "\x72\xB5\x4A\x86";
        auto put32 = [&b](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i) & 0xFF);
        };
        put32(0);
        put32(32);
        put32(table ? 1 : 0);
        put32(static_cast<std::uint32_t>(glyphs));
        // At 8 pixels wide a row is one byte, so bytes per glyph and height are the same number.
        put32(static_cast<std::uint32_t>(height));
        put32(static_cast<std::uint32_t>(height));
        put32(8);
        for (int g = 0; g < glyphs; ++g) b.append(height, static_cast<char>(g));
        if (!table) return b;
        for (int g = 0; g < glyphs; ++g) {
            for (char32_t cp : chars_of(g)) append_utf8(b, cp);
            for (const auto& [glyph, seq] : sequences) {
                if (glyph != g) continue;
                // 0xFE and 0xFF never occur in UTF-8, so they can mark a sequence's start and an
                // entry's end.
                b += '\xFE';
                for (char32_t cp : seq) append_utf8(b, cp);
            }
            b += '\xFF';
        }
        return b;
    }
};

}  // namespace zeph::testing
