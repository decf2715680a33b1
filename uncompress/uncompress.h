#pragma once
// The decompression module: the two stream drivers and the three container operations.
// They work through the UncompressHost that the program has made active (see
// uncompress_host.h and platform/core/active.h).
#include <cstdint>
#include <string>

#include "uncompress/uncompress_host.h"

namespace zeph {

inline constexpr std::uint32_t DESTSIZE = 65500;  // the destination buffer pDest
inline constexpr std::uint32_t WORKSIZE = 5000;   // the work area pSrc; the ring is its start
inline constexpr std::uint32_t CHUNKSIZE = 60000;
inline constexpr std::uint32_t MAXCHUNK = CHUNKSIZE + 59;  // a chunk's last step may run over

extern std::uint8_t pSrc[WORKSIZE];

// Decodes the stream at the file's position into pDest (DESTSIZE bytes) and returns the
// bytes written. A stream longer than pDest is refused: nothing is decoded, the result is 0
// and LzStreamDamaged() is true.
std::uint32_t LzUncompFull(int infp, std::uint8_t* pWork, std::uint8_t* pDest);
// Decodes the next chunk of about 60,000 bytes (at most MAXCHUNK) into pDest; 0 when the
// stream is finished. A stream is started when none is in progress.
std::uint32_t LzUncompPart(int infp, std::uint8_t* pWork, std::uint8_t* pDest);
// Drops a chunked stream in progress, so that the next LzUncompPart starts a new one.
void LzUncompPartReset();
// True when the stream of the last driver call is damaged: it took more code bits than its
// file holds (or its length was cut short), or it is too long for a whole-stream decode.
bool LzStreamDamaged();

// Results: 0 done, 1 nothing to do or temporary file not created, 2 failure (see each).
int UncompressAll(const std::string& infil);
// After a failed operation: true when it failed because the target was full (a short write,
// or no room to create the temporary file).
bool UncompressTargetFull();
int UncompressAct(const std::string& infil, const std::string& outfil);
int UncompressPic(const std::string& infil, const std::string& outfil);

}  // namespace zeph
