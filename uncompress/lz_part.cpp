// The chunked driver: a stream of any length, one chunk of about 60,000 bytes a call.
#include "platform/core/active.h"
#include "uncompress/private/decode_step.h"
#include "uncompress/private/spinner.h"
#include "uncompress/uncompress.h"

namespace zeph {
namespace {

// Kept between calls. 64-bit counts: a damaged length near 4 GB must not wrap them.
struct {
    std::uint64_t count;  // bytes decoded so far in the stream
    bool suspended;       // the last call stopped at its chunk limit
    unsigned r;           // ring index of the next byte
    std::uint64_t limit;  // count at which the current chunk ends
    bool closing;         // the last call ended a stream inside its chunk
    Spinner spin;
} part;

}  // namespace

// At a page boundary: the same code decoded up to 3 % faster or slower by where the link
// placed it, so that a change anywhere else in the program moved the decoder's speed.
[[gnu::aligned(4096)]] std::uint32_t LzUncompPart(int infp, std::uint8_t* pWork,
                                                  std::uint8_t* pDest) {
    // The call after a stream that ended inside its chunk starts a further stream, and at the
    // end of the file finds none: that closes the stream. Any other stream start needs a whole
    // length field.
    const bool closing = part.closing;
    if (!part.suspended) {
        StartStream(Active<UncompressHost>::get().files, infp);
        FillRing(pWork);
        part.r = RING_START;
        part.count = 0;
        part.limit = CHUNKSIZE;
    } else {
        part.limit += CHUNKSIZE;
    }
    part.suspended = false;
    BitBuffer in = LoadBits();
    // Every step starts below the limit, less than CHUNKSIZE into pDest, so the longest step
    // and its copy's overrun stay well inside DESTSIZE.
    std::uint32_t o = 0;
    const std::uint64_t end = textsize < part.limit ? textsize : part.limit;
    while (part.count < textsize) {
        // A step gives at most MAX_MATCH bytes, so steps that start further than that from
        // the end and the limit, up to the spinner's next character, need no check between
        // them: a loop of its own, with all it needs in registers.
        if (end - part.count > MAX_MATCH && part.spin.ticker != 0) {
            const std::uint32_t from = o;
            const std::uint32_t stop = o + static_cast<std::uint32_t>(end - part.count - MAX_MATCH);
            unsigned steps = part.spin.ticker;
            do {
                o += DecodeStep(in, pDest, o, pWork, part.r);
            } while (--steps != 0 && o < stop);
            part.spin.ticker = static_cast<std::uint16_t>(steps);
            part.count += o - from;
            continue;
        }
        unsigned n = DecodeStep(in, pDest, o, pWork, part.r);
        o += n;
        part.count += n;
        if (part.count >= part.limit) {
            part.suspended = true;
            break;
        }
        SpinnerStep(part.spin);
    }
    SyncRing(pWork, part.r, pDest, o);
    part.r = (part.r + o) & RING_MASK;
    StoreBits(in);
    streamdamaged = !(closing && StreamAbsent()) && StreamOverrun();
    if (!part.suspended) EndStream();
    part.closing = !part.suspended && o > 0;
    return o;
}

void LzUncompPartReset() {
    part.suspended = false;
    part.closing = false;
}

}  // namespace zeph
