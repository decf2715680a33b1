/*
 * Turns the bytes of a console font file into a PsfFont. load_psf_font reads and decompresses the
 * file under a size limit, then PsfFont::parse picks the version by its magic bytes and has
 * parse_psf1 or parse_psf2 fill in the sizes, the bitmaps and, if the file has one, the Unicode
 * table. The parsers return bare reasons; load_psf_font puts the quoted path in front of them.
 */
#include "console/picture/psf_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/core/outside_text.h"
#include "platform/core/utf8.h"

namespace zeph {
namespace {

constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr int kPsf1Has512 = 0x01, kPsf1HasTable = 0x02;
constexpr std::uint32_t kPsf2HasTable = 0x01;
// Console fonts are a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxFontBytes = 4 << 20;
constexpr const char* kNotAFont = "is not a PSF font";
constexpr const char* kCutShort = "is cut short";

// Reads four bytes, lowest first: 20 00 00 00 gives 32. The caller must have checked that they
// exist. The last byte is widened to unsigned before its shift, because a value of 0x80 or more
// would not fit a signed int.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

// An empty map counts as no table, even if the file's flag announced one but its entries held only
// sequences. Code 0x41 is then glyph 65, provided the font has that many glyphs.
std::optional<int> PsfFont::glyph_for(char32_t cp) const {
    if (unicode_.empty()) {
        if (cp < static_cast<char32_t>(glyph_count_)) return static_cast<int>(cp);
        return std::nullopt;
    }
    auto it = unicode_.find(cp);
    if (it == unicode_.end()) return std::nullopt;
    return it->second;
}

bool PsfFont::parse_psf1(const std::vector<std::uint8_t>& b, std::string& error) {
    if (b.size() < 4) return error = kCutShort, false;
    const int mode = b[2];
    width_ = 8;
    height_ = b[3];
    glyph_count_ = mode & kPsf1Has512 ? 512 : 256;
    bytes_per_glyph_ = static_cast<std::size_t>(height_);
    // With height 16 and the 512 flag the bitmaps take 16 * 512 = 8192 bytes, so end is 8196, just
    // past the 4-byte header. row_bytes_ keeps its default of 1, which suits the fixed width of 8.
    const std::size_t end = 4 + bytes_per_glyph_ * glyph_count_;
    if (height_ == 0) return error = kNotAFont, false;
    if (b.size() < end) return error = kCutShort, false;
    bitmaps_.assign(b.begin() + 4, b.begin() + static_cast<std::ptrdiff_t>(end));
    if (!(mode & kPsf1HasTable)) return true;
    // Each glyph's entry: 16-bit code points, FFFE before combining sequences (which a cell
    // cannot show, so they are skipped), FFFF at the end.
    std::size_t i = end;
    for (int glyph = 0; glyph < glyph_count_; ++glyph) {
        bool in_sequence = false;
        while (true) {
            if (i + 2 > b.size()) return error = kCutShort, false;
            const char32_t v = b[i] | b[i + 1] << 8;
            i += 2;
            if (v == 0xFFFF) break;
            if (v == 0xFFFE) in_sequence = true;
            // The first glyph to claim a character keeps it. Once a sequence has begun, the rest
            // of this glyph's entry is skipped, since single characters come before the sequences.
            if (!in_sequence) unicode_.try_emplace(v, glyph);
        }
    }
    return true;
}

bool PsfFont::parse_psf2(const std::vector<std::uint8_t>& b, std::string& error) {
    if (b.size() < 32) return error = kCutShort, false;
    const std::uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16),
                        size = le32(b, 20), height = le32(b, 24), width = le32(b, 28);
    // The size must agree with the dimensions, as row() relies on it: a 9x16 glyph needs 2 bytes a
    // row, so 32 bytes. The limits on count, width and height also keep the later conversions to
    // int within range.
    if (header < 32 || count == 0 || count > 0x10000 || height == 0 || height > 64 || width == 0 ||
        width > 64 || size != (width + 7) / 8 * height)
        return error = kNotAFont, false;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    glyph_count_ = static_cast<int>(count);
    row_bytes_ = (width + 7) / 8;
    bytes_per_glyph_ = size;
    const std::size_t end = header + static_cast<std::size_t>(size) * count;
    if (b.size() < end) return error = kCutShort, false;
    // The bitmaps start where the header says it ends, so a header longer than the 32 bytes read
    // here is skipped.
    bitmaps_.assign(b.begin() + header, b.begin() + static_cast<std::ptrdiff_t>(end));
    if (!(flags & kPsf2HasTable)) return true;
    // Each glyph's entry: UTF-8 characters, FE before combining sequences, FF at the end.
    std::size_t i = end;
    for (int glyph = 0; glyph < glyph_count_; ++glyph) {
        bool in_sequence = false;
        while (true) {
            if (i >= b.size()) return error = kCutShort, false;
            // The bytes FF and FE never occur in UTF-8, so they can be tested before decoding
            // without mistaking part of a character for a marker.
            if (b[i] == 0xFF) {
                ++i;
                break;
            }
            if (b[i] == 0xFE) {
                in_sequence = true;
                ++i;
                continue;
            }
            const std::string_view rest(reinterpret_cast<const char*>(b.data()) + i, b.size() - i);
            const Utf8Char c = decode_utf8(rest);
            if (c.status == Utf8Char::incomplete) return error = kCutShort, false;
            if (c.status == Utf8Char::invalid) return error = kNotAFont, false;
            i += c.length;
            if (!in_sequence) unicode_.try_emplace(c.code, glyph);
        }
    }
    return true;
}

std::optional<PsfFont> PsfFont::parse(const std::vector<std::uint8_t>& bytes, std::string& error) {
    PsfFont font;
    bool ok;
    if (bytes.size() >= 2 && std::memcmp(bytes.data(), kPsf1Magic, 2) == 0) {
        ok = font.parse_psf1(bytes, error);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0) {
        ok = font.parse_psf2(bytes, error);
    } else {
        error = kNotAFont;
        ok = false;
    }
    // A parser may have filled the font partly before it failed; that font is dropped here and
    // does not reach the caller.
    if (!ok) return std::nullopt;
    return font;
}

std::optional<PsfFont> load_psf_font(const std::string& path, std::string& error) {
    std::string quoted = "'";
    quoted += outside_text(path) + "' ";
    // gzopen also reads files that are not compressed, passing their bytes through unchanged, so
    // both kinds take this one path.
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        error = quoted + "cannot be read: " + std::strerror(errno ? errno : ENOENT);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[16384];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        // The limit is on decompressed bytes, so a small file that expands enormously stops early,
        // at most one buffer past the limit. The check after the loop then refuses it.
        if (bytes.size() > kMaxFontBytes) break;
    }
    int code = Z_OK;
    // The error code has to be fetched before gzclose, which frees the state it is kept in.
    gzerror(file, &code);
    gzclose(file);
    if (n < 0) {
        // A compressed file that ends early is a cut font; other damage is no font at all.
        error = quoted + (code == Z_BUF_ERROR ? kCutShort : std::string(kNotAFont));
        if (code == Z_ERRNO) error = quoted + "cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    if (bytes.size() > kMaxFontBytes) {
        error = quoted + kNotAFont;
        return std::nullopt;
    }
    std::string reason;
    auto font = PsfFont::parse(bytes, reason);
    if (!font) error = quoted + reason;
    return font;
}

}  // namespace zeph
