/*
 * Builds the bytes of each sample file from its name alone: make_file seeds a generator with the
 * canonical name, picks a content maker by extension and wraps the result if the file is packed.
 * The makers share that one generator by reference, so the order and number of draws decide the
 * bytes; an added draw shifts what follows in the same file but leaves other files as they were.
 * Packed .ACT and .PIC content is already a container before make_file wraps it again.
 */
#include "tools/sampledisks/content.h"

#include <cstdint>
#include <string_view>

#include "platform/dos/dos_names.h"

namespace zeph::sample {
namespace {

using lzenc::Bytes;

// Files above the 65,500 bytes that the installer decodes in one piece.
struct Large {
    std::string_view name;
    std::size_t size;
};
constexpr Large large_files[] = {
    {"ZEPH.EXE", 150000}, {"GALAXY.DAT", 90000}, {"MIRAVEL.EXE", 70000}};

class Rng {
  public:
    // Folds the name into the state as FNV-1a does. The member initializer has set the start value
    // before this body runs, so an empty seed still gives a usable state.
    explicit Rng(std::string_view seed) {
        for (unsigned char c : seed) state_ = (state_ ^ c) * 0x100000001B3ull;
    }
    // A SplitMix64 step: the state advances by a constant, a copy is scrambled, and bits 16 to 47
    // of it are returned.
    std::uint32_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
    }
    // n must not be 0, since it is the divisor. between includes both ends: between(8, 64) is 8 +
    // below(57).
    std::size_t below(std::size_t n) { return next() % n; }
    std::size_t between(std::size_t lo, std::size_t hi) { return lo + below(hi - lo + 1); }

  private:
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

constexpr std::string_view words[] = {
    "the",   "Zeph",    "sector", "ship",    "trade",  "route",   "pilot",  "cargo",  "station",
    "jump",  "shields", "hull",   "credits", "of",     "to",      "and",    "a",      "star",
    "orbit", "docking", "fuel",   "engine",  "crew",   "beacon",  "nebula", "planet", "market",
    "price", "mission", "enemy",  "ally",    "signal", "scanner", "drive",  "in",     "you"};

Bytes text(Rng& rng, std::size_t size, bool end_mark) {
    Bytes out;
    std::size_t column = 0;
    while (out.size() + 2 < size) {
        std::string_view w = words[rng.below(std::size(words))];
        // The 1 is the space before the word, so a line holds at most 72 characters; after a break
        // the word starts at column 0 without a space.
        if (column + w.size() + 1 > 72) {
            out.push_back('\r');
            out.push_back('\n');
            column = 0;
        } else if (column > 0) {
            out.push_back(' ');
            ++column;
        }
        out.insert(out.end(), w.begin(), w.end());
        column += w.size();
    }
    // Cuts the last word so that the line end and mark land exactly on size: for 100 with a mark,
    // the loop stops at 98 or more, this leaves 97, and three bytes follow. A size below 3 would
    // wrap here.
    out.resize(size - (end_mark ? 3 : 2), ' ');
    out.push_back('\r');
    out.push_back('\n');
    if (end_mark) out.push_back(0x1A);
    return out;
}

// Records of a few fields from small ranges, with now and then a repeated stretch: packs like
// the tables and code of a real product, neither trivially nor not at all.
Bytes records(Rng& rng, std::size_t size, unsigned spread) {
    Bytes out;
    while (out.size() < size) {
        // The 64-byte minimum keeps the farthest copy source inside the output.
        if (out.size() > 64 && rng.below(4) == 0) {
            std::size_t from = out.size() - rng.between(8, 64);
            std::size_t n = rng.between(4, 40);
            // The source may overlap the bytes being added: 20 bytes from 8 back repeat the last 8
            // two and a half times. Reading by index on every pass makes that work while the
            // vector grows.
            for (std::size_t i = 0; i < n; ++i) out.push_back(out[from + i]);
        } else {
            out.push_back(static_cast<std::uint8_t>(rng.below(spread)));
        }
    }
    out.resize(size);
    return out;
}

Bytes samples(Rng& rng, std::size_t size) {
    Bytes out(size);
    unsigned period = static_cast<unsigned>(rng.between(6, 40));
    for (std::size_t i = 0; i < size; ++i) {
        unsigned phase = i % period;
        // A square wave with noise of -4 to 4 on top, so the bytes stay within 92 to 164.
        int wave = phase < period / 2 ? 96 : 160;
        out[i] = static_cast<std::uint8_t>(wave + static_cast<int>(rng.below(9)) - 4);
    }
    return out;
}

// A picture of width x height pixels, in bands of rows: one chunk each.
std::vector<Bytes> picture(Rng& rng, unsigned width, unsigned height, unsigned band_rows) {
    std::vector<Bytes> bands;
    unsigned base = static_cast<unsigned>(rng.below(200));
    for (unsigned top = 0; top < height; top += band_rows) {
        Bytes band;
        // The height test shortens the last band when the rows don't divide evenly.
        for (unsigned y = top; y < height && y < top + band_rows; ++y)
            for (unsigned x = 0; x < width; ++x)
                band.push_back(static_cast<std::uint8_t>(base + (x + y) / 16 +
                                                         (rng.below(16) == 0 ? rng.below(4) : 0)));
        bands.push_back(std::move(band));
    }
    return bands;
}

// The result is a view into name, so it must not outlive that string.
std::string_view extension(std::string_view name) {
    std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

Bytes plain_content(const std::string& name, Rng& rng) {
    // Must come before the extension tests, which would give the two .EXE names at most 30,000
    // bytes.
    for (const Large& l : large_files)
        if (name == l.name) return records(rng, l.size, 64);
    std::string_view ext = extension(name);
    if (ext == "TXT" || ext == "DLG") return text(rng, rng.between(1500, 8000), true);
    if (ext == "LEF") return text(rng, 24000, true);
    if (ext == "CFG" || ext == "BAT") return text(rng, rng.between(60, 400), false);
    if (ext == "SND") return samples(rng, rng.between(3000, 12000));
    if (ext == "PAL") return records(rng, 768, 64);
    if (ext == "FNT") return records(rng, 4096, 16);
    if (ext == "EXE" || ext == "OVL" || ext == "DRV")
        return records(rng, rng.between(4000, 30000), 256);
    if (ext == "MAP" || ext == "SCN") return records(rng, rng.between(2000, 6000), 24);
    if (ext == "TBL" || ext == "MUS") return records(rng, rng.between(1000, 5000), 48);
    if (ext == "ICO") return records(rng, 766, 16);
    if (ext == "PIF") return records(rng, 545, 32);
    return records(rng, rng.between(500, 8000), 40);  // DAT, DA, REC, SAV
}

// An actor: a 6-byte header of width, height and frames, then the frames' pixels. The
// product's reader keeps one large actor chunked.
Bytes actor(const std::string& name, Rng& rng) {
    unsigned w = static_cast<unsigned>(rng.between(16, 40));
    unsigned h = static_cast<unsigned>(rng.between(16, 48));
    unsigned frames = name == "PILOT.ACT" ? 48 : static_cast<unsigned>(rng.between(2, 8));
    // Each value fills the low byte of a two-byte field; the drawn ranges stay below 256, so the
    // high bytes are 0.
    lzenc::Header header = {static_cast<std::uint8_t>(w),      0, static_cast<std::uint8_t>(h), 0,
                            static_cast<std::uint8_t>(frames), 0};
    Bytes pixels = records(rng, std::size_t{w} * h * frames, 16);
    // The pixel count picks the form: at 2 to 8 frames it is at most 40 * 48 * 8 = 15,360, which
    // stays whole.
    auto form = pixels.size() > lzenc::MAX_WHOLE ? lzenc::Form::LZSP : lzenc::Form::LZST;
    return lzenc::make_container(form, pixels, header);
}

}  // namespace

ProductFile make_file(const std::string& listed, bool packed) {
    ProductFile f;
    f.name = dos_names::canonical(listed).value_or(listed);
    Rng rng(f.name);
    std::string_view ext = extension(f.name);
    if (packed && ext == "ACT") {
        f.decoded = actor(f.name, rng);
    } else if (packed && ext == "PIC") {
        bool title = f.name == "TITLE.PIC";
        // Two bands for either size, of 320 * 120 = 38,400 or 160 * 50 = 8,000 bytes, so each
        // chunk stays below MAX_WHOLE.
        f.decoded = lzenc::make_chunk_table(
            true, picture(rng, title ? 320 : 160, title ? 240 : 100, title ? 120 : 50));
    } else {
        f.decoded = plain_content(f.name, rng);
    }
    if (!packed) {
        f.on_disk = f.decoded;
    } else {
        // Measures the decoded size, including any inner container; exactly 65,500 bytes still go
        // whole.
        auto form = f.decoded.size() > lzenc::MAX_WHOLE ? lzenc::Form::MIKP : lzenc::Form::MIKT;
        f.on_disk = lzenc::make_container(form, f.decoded);
    }
    return f;
}

}  // namespace zeph::sample
