// The whole-stream driver: one stream into the destination in one call.
#include "platform/core/active.h"
#include "uncompress/private/decode_step.h"
#include "uncompress/private/spinner.h"
#include "uncompress/uncompress.h"

namespace zeph {

std::uint8_t pSrc[WORKSIZE];

namespace {
Spinner spin;  // its index runs on from call to call; the ticker starts again each call

// The last steps before the end of pDest go a byte at a time through the ring, so that a
// step running past the end of pDest writes nothing beyond it.
std::uint32_t DecodeTail(BitBuffer& in, std::uint8_t* ring, std::uint8_t* pDest,
                         std::uint32_t count) {
    unsigned r = (RING_START + count) & RING_MASK;
    auto put = [&](std::uint8_t c) {
        ring[r] = c;
        r = (r + 1) & RING_MASK;
        if (count < DESTSIZE) pDest[count] = c;
        ++count;
    };
    while (count < textsize) {
        FillBits(in);
        int c = DecodeChar(in);
        if (c < 256) {
            put(static_cast<std::uint8_t>(c));
        } else {
            unsigned start = (r - DecodePosition(in) - 1) & RING_MASK;
            for (int k = 0; k < c - 253; ++k) put(ring[(start + k) & RING_MASK]);
        }
        SpinnerStep(spin);
    }
    return count;
}

}  // namespace

std::uint32_t LzUncompFull(int infp, std::uint8_t* pWork, std::uint8_t* pDest) {
    spin.ticker = 0;
    StartStream(Active<UncompressHost>::get().files, infp);
    FillRing(pWork);
    if (textsize > DESTSIZE) {
        streamdamaged = true;
        EndStream();
        return 0;
    }
    BitBuffer in = LoadBits();
    std::uint32_t count = 0;
    // Room for the longest step and the 7 bytes a match copy may write beyond it.
    while (count < textsize && count + MAX_MATCH + 8 <= DESTSIZE) {
        count += DecodeStep(in, pDest, count, pWork, RING_START);
        SpinnerStep(spin);
    }
    SyncRing(pWork, RING_START, pDest, count);
    if (count < textsize) count = DecodeTail(in, pWork, pDest, count);
    StoreBits(in);
    streamdamaged = StreamOverrun();
    EndStream();
    return count < DESTSIZE ? count : DESTSIZE;
}

bool LzStreamDamaged() {
    return streamdamaged;
}

}  // namespace zeph
