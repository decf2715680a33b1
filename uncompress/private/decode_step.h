#pragma once
// One decoding step, in line in both drivers. The accumulator lives in locals during a call.
#include <cstring>

#include "uncompress/private/tree_update.h"

namespace zeph {

// Walks from the root to a leaf, one bit a level, and updates the tree along the nodes it
// read. With no leaf deeper than 21 levels and a position code of at most 14 bits, a step
// fits the 56 bits a refill guarantees.
inline int DecodeChar(BitBuffer& in) {
    if (!dcache.valid) RebuildDecodeCache();
    const DecodeEntry& e = dcache.entry[in.buf >> (64 - DCACHE_BITS)];
    std::int16_t path[MAX_DEPTH];
    std::memcpy(path, e.path, sizeof e.path);
    unsigned n = static_cast<std::uint16_t>(e.n);
    unsigned taken = e.taken;
    while (n < TREE_SIZE) {
        unsigned node = n + static_cast<unsigned>((in.buf << taken) >> 63);
        path[taken] = static_cast<std::int16_t>(node);
        n = Son(node);
        ++taken;
    }
    in.buf <<= taken;
    in.len -= taken;
    int c = static_cast<int>(n - TREE_SIZE);
    UpdateAlong(c, path, taken);
    return c;
}

// Decodes one step into out[o...], where out[0] is the first byte of this call's output and
// the ring (at ring index r0 for out[0]) holds what came before it. The ring itself is
// brought up to date only at the end of the call (SyncRing). A match copy may write up to
// 7 bytes past its end, a short one 16 bytes in all: MAX_MATCH + 8 bytes from the step's
// start cover both, and the caller leaves them. Returns the bytes produced. Always in line,
// also where a driver has it twice: as a call it would keep the accumulator in memory.
[[gnu::always_inline]] inline unsigned DecodeStep(BitBuffer& in, std::uint8_t* out, std::uint32_t o,
                                                  const std::uint8_t* ring, unsigned r0) {
    FillBits(in);
    int c = DecodeChar(in);
    if (c < 256) {
        out[o] = static_cast<std::uint8_t>(c);
        return 1;
    }
    unsigned d = DecodePosition(in) + 1;  // distance back: 1 to 4,096
    unsigned length = static_cast<unsigned>(c) - 253;
    std::uint8_t* dst = out + o;
    if (d <= o && d >= 16 && length <= 16) {  // a short match from 16 or more back: one copy
        std::uint64_t a, b;
        std::memcpy(&a, dst - d, 8);
        std::memcpy(&b, dst - d + 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + 8, &b, 8);
        return length;
    }
    if (d <= o) {
        const std::uint8_t* src = dst - d;
        if (d >= 8) {
            for (unsigned i = 0; i < length; i += 8) std::memcpy(dst + i, src + i, 8);
        } else if (d == 1) {
            std::memset(dst, src[0], length);
        } else {
            for (unsigned i = 0; i < length; ++i) dst[i] = src[i];
        }
    } else {
        for (unsigned i = 0; i < length; ++i) {
            std::uint32_t at = o + i;
            dst[i] = at >= d ? out[at - d] : ring[(r0 + at - d) & RING_MASK];
        }
    }
    return length;
}

// Stores the last 4,096 bytes of a call's output in the ring, at the indexes they would have
// been written to one by one.
inline void SyncRing(std::uint8_t* ring, unsigned r0, const std::uint8_t* out, std::uint32_t n) {
    std::uint32_t take = n < RING_SIZE ? n : RING_SIZE;
    const std::uint8_t* src = out + n - take;
    unsigned at = (r0 + n - take) & RING_MASK;
    std::uint32_t first = take < RING_SIZE - at ? take : RING_SIZE - at;
    std::memcpy(ring + at, src, first);
    std::memcpy(ring, src + first, take - first);
}

// Stream start's ring: spaces up to the first index written.
inline void FillRing(std::uint8_t* ring) {
    std::memset(ring, ' ', RING_START);
}

}  // namespace zeph
