#pragma once
// The decoder in its plain form, as the test oracle: a 16-bit accumulator topped up a byte
// at a time, the tree with its linear scan (lzenc's model), the ring written byte by byte.
#include <cstdint>
#include <vector>

#include "tools/lzenc/lzenc.h"

namespace zeph::testing {

struct ReferenceResult {
    std::uint32_t textsize = 0;
    std::vector<std::uint8_t> out;  // every byte of every step, also past textsize
    std::size_t bytes_read = 0;     // of `stream`, the length field included
};

// Decodes the stream that starts at stream[0] and runs to the end of the file, with the ring
// initially `ring` (4,096 bytes; the stream start fills its first 4,036 with spaces).
ReferenceResult reference_decode(lzenc::ByteSpan stream, const std::uint8_t* ring);

}  // namespace zeph::testing
