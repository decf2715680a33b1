#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/picture/psf_font.h"

namespace zeph {

// The 256 characters of the PC's text modes as 8x16 glyphs, taken from console fonts: each
// code's Unicode character looked up in the fonts in turn, and a few look-alikes last.
class Cp437Font {
  public:
    static constexpr int kWidth = 8, kHeight = 16;
    using Glyph = std::array<std::uint8_t, kHeight>;

    // fonts: the primary first; each must be 8x16.
    explicit Cp437Font(const std::vector<PsfFont>& fonts);

    const Glyph& glyph(std::uint8_t code) const { return glyphs_[code]; }
    // False for a code that no font had (drawn blank).
    bool found(std::uint8_t code) const { return found_[code]; }

  private:
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 256> found_{};
};

// Where the default fonts are: console-setup's VGA fonts, the first filling most codes.
std::vector<std::string> default_font_paths();

// The text-mode font: primary (ZEPH_FONT) when given, then the default fonts. A font that cannot
// be read or is not 8x16 is refused: nothing, and error set to one line naming the file.
std::optional<Cp437Font> load_cp437_font(const std::optional<std::string>& primary,
                                         std::string& error);

}  // namespace zeph
