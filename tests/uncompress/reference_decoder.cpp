/*
 * Decodes a compressed stream in the simplest way, to give a result that other decoders can be
 * compared with. Reader supplies bits, highest first; the adaptive tree turns them into symbols,
 * and each symbol is either a byte or the length of a copy from the ring. Tree, ring and bit
 * position all carry over from step to step, so one wrong step spoils what follows.
 */
#include "tests/uncompress/reference_decoder.h"

#include <cstring>

namespace zeph::testing {
namespace {

struct Reader {
    lzenc::ByteSpan in;
    std::size_t pos = 0;
    std::uint16_t getbuf = 0;
    unsigned getlen = 0;

    int next_byte() { return pos < in.size() ? in[pos++] : 0; }
    void fill() {
        while (getlen <= 8) {
            // The new byte lands just below the bits still held: with 3 held it is shifted left by
            // 5. The loop ends with 9 to 16 bits, enough for bit() or byte(). Past the end zeros
            // come in and pos stays.
            getbuf = static_cast<std::uint16_t>(getbuf | (next_byte() << (8 - getlen)));
            getlen += 8;
        }
    }
    int bit() {
        fill();
        int b = getbuf >> 15;
        getbuf = static_cast<std::uint16_t>(getbuf << 1);
        --getlen;
        return b;
    }
    int byte() {
        fill();
        int b = getbuf >> 8;
        getbuf = static_cast<std::uint16_t>(getbuf << 8);
        getlen -= 8;
        return b;
    }
};

}  // namespace

ReferenceResult reference_decode(lzenc::ByteSpan stream, const std::uint8_t* initial_ring) {
    ReferenceResult result;
    Reader rd{stream};
    for (int k = 0; k < 4 && rd.pos < stream.size(); ++k) {
        result.textsize |= std::uint32_t{stream[rd.pos++]} << (8 * k);
    }
    std::uint8_t ring[4096];
    std::memcpy(ring, initial_ring, sizeof ring);
    std::memset(ring, ' ', 4036);
    unsigned r = 4036;
    lzenc::AdaptiveTree tree;
    static const auto code = [] {
        // The prefix codes have 3 to 8 bits, and each fills all byte values that begin with it: 32
        // + 48 + 64 + 48 + 48 + 16 = 256 entries for 64 codes.
        std::array<std::uint8_t, 256> c{}, l{};
        int value = 0, byte = 0;
        const int counts[6] = {1, 3, 8, 12, 24, 16};
        for (int bits = 3; bits <= 8; ++bits)
            for (int k = 0; k < counts[bits - 3]; ++k, ++value)
                for (int n = 0; n < (1 << (8 - bits)); ++n, ++byte) {
                    c[byte] = static_cast<std::uint8_t>(value);
                    l[byte] = static_cast<std::uint8_t>(bits);
                }
        return std::pair{c, l};
    }();
    auto put = [&](std::uint8_t b) {
        result.out.push_back(b);
        ring[r] = b;
        r = (r + 1) & 4095;
    };
    // Checked between steps only, so a last copy may run past textsize.
    while (result.out.size() < result.textsize) {
        int n = tree.son[lzenc::AdaptiveTree::R];
        while (n < lzenc::AdaptiveTree::T) n = tree.son[n + rd.bit()];
        int c = n - lzenc::AdaptiveTree::T;
        tree.update(c);
        if (c < 256) {
            put(static_cast<std::uint8_t>(c));
            continue;
        }
        int b = rd.byte();
        unsigned upper = code.first[b];
        // The byte already holds 8 minus the code length of the six low bits, so length minus 2
        // are missing. Byte 0x05 has a 3-bit code; one more bit, 1, gives 11.
        for (int m = code.second[b] - 2; m > 0; --m) b = (b << 1) + rd.bit();
        unsigned p = (upper << 6) | (b & 63);
        unsigned start = (r - p - 1) & 4095;
        // Symbols 256 to 313 mean 3 to 60 bytes. Each byte enters the ring before the next is
        // read, so a copy may overlap itself: p = 0 repeats the last byte.
        for (int k = 0; k < c - 253; ++k) put(ring[(start + k) & 4095]);
    }
    result.bytes_read = rd.pos;
    return result;
}

}  // namespace zeph::testing
