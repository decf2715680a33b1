#include "console/picture/cp437_font.h"

#include <utility>

#include "console/cp437.h"
#include "platform/core/outside_text.h"

namespace zeph {
namespace {

#ifndef ZEPH_CONSOLE_FONTS
#define ZEPH_CONSOLE_FONTS "/usr/share/consolefonts"
#endif

// Characters no console font of the VGA sets has, and the one that looks the same.
constexpr std::pair<char32_t, char32_t> kLookAlikes[] = {
    {0x25BA, 0x25B6},  // ► from ▶
    {0x25C4, 0x25C0},  // ◄ from ◀
};

std::optional<Cp437Font::Glyph> find_glyph(const std::vector<PsfFont>& fonts, char32_t cp) {
    for (const auto& font : fonts) {
        // A font without a table is in the PC's own order: ask it by code, not by character.
        if (!font.has_unicode_table()) continue;
        if (auto g = font.glyph_for(cp)) {
            Cp437Font::Glyph glyph;
            for (int y = 0; y < Cp437Font::kHeight; ++y) glyph[y] = font.row(*g, y);
            return glyph;
        }
    }
    return std::nullopt;
}

}  // namespace

Cp437Font::Cp437Font(const std::vector<PsfFont>& fonts) {
    for (int code = 1; code < 256; ++code) {
        const char32_t cp = cp437_to_unicode(static_cast<std::uint8_t>(code));
        std::optional<Glyph> g;
        // The primary font without a table is a dump of a PC font: its glyph at the code is it.
        if (!fonts.empty() && !fonts.front().has_unicode_table() &&
            code < fonts.front().glyph_count()) {
            g.emplace();
            for (int y = 0; y < kHeight; ++y) (*g)[y] = fonts.front().row(code, y);
        }
        if (!g) g = find_glyph(fonts, cp);
        for (const auto& [wanted, like] : kLookAlikes)
            if (!g && wanted == cp) g = find_glyph(fonts, like);
        if (g) {
            glyphs_[code] = *g;
            found_[code] = true;
        }
    }
    found_[0] = true;  // code 0 is blank on the PC as well
}

std::vector<std::string> default_font_paths() {
    return {ZEPH_CONSOLE_FONTS "/FullGreek-VGA16.psf.gz", ZEPH_CONSOLE_FONTS "/Lat15-VGA16.psf.gz"};
}

std::optional<Cp437Font> load_cp437_font(const std::optional<std::string>& primary,
                                         std::string& error) {
    std::vector<PsfFont> fonts;
    auto add = [&](const std::string& path, const char* what) {
        std::string reason;
        auto font = load_psf_font(path, reason);
        if (font && (font->width() != Cp437Font::kWidth || font->height() != Cp437Font::kHeight))
            reason = std::string("'").append(outside_text(path)) + "' has " +
                     std::to_string(font->width()) + "x" + std::to_string(font->height()) +
                     " glyphs, not 8x16";
        else if (font)
            fonts.push_back(std::move(*font));
        if (!reason.empty()) error = what + reason;
        return reason.empty();
    };
    if (primary && !add(*primary, "ZEPH_FONT: ")) return std::nullopt;
    // Behind a chosen font the default fonts only fill gaps: one that is missing is no error.
    for (const auto& path : default_font_paths())
        if (!add(path, "text-mode font (Debian package console-setup-linux): ") && !primary)
            return std::nullopt;
    error.clear();
    return Cp437Font(fonts);
}

}  // namespace zeph
