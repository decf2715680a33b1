#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeph {

// A console font in the PSF format (version 1 or 2), as read from a file that may be
// gzip-compressed. Glyphs are rows of bits, the leftmost pixel in the high bit.
class PsfFont {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    int glyph_count() const { return glyph_count_; }
    bool has_unicode_table() const { return !unicode_.empty(); }

    // The glyph drawn for a character: through the Unicode table, or without one the glyph at
    // the code's own position (a font with no table is in the PC's order).
    std::optional<int> glyph_for(char32_t cp) const;
    // Row y of a glyph, for fonts up to 8 pixels wide.
    std::uint8_t row(int glyph, int y) const {
        return bitmaps_[static_cast<std::size_t>(glyph) * bytes_per_glyph_ +
                        static_cast<std::size_t>(y) * row_bytes_];
    }

    // Parses a whole font file (already decompressed). Sets error to a reason ("is not a PSF
    // font", "is cut short") and returns nothing when the bytes are no usable font.
    static std::optional<PsfFont> parse(const std::vector<std::uint8_t>& bytes, std::string& error);

  private:
    bool parse_psf1(const std::vector<std::uint8_t>& b, std::string& error);
    bool parse_psf2(const std::vector<std::uint8_t>& b, std::string& error);

    int width_ = 0, height_ = 0, glyph_count_ = 0;
    std::size_t row_bytes_ = 1, bytes_per_glyph_ = 0;
    std::vector<std::uint8_t> bitmaps_;
    std::unordered_map<char32_t, int> unicode_;
};

// Reads a font file, gzip-compressed or not. Returns nothing with a one-line reason that starts
// with the path in quotes.
std::optional<PsfFont> load_psf_font(const std::string& path, std::string& error);

}  // namespace zeph
