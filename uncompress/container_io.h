#pragma once
// What the three container operations share: their messages, reading a length, and copying
// a decoded stream into the output file.
#include <cstdint>
#include <string>

#include "uncompress/uncompress_host.h"

namespace zeph {

UncompressHost& Host();

// Shows `text` on `where`. When the program waits for keys, the text ends with `gap` and
// "Press any key..." (on standard output as a line of its own) and one key is read.
void Tell(MessageChannel where, const std::string& text, const char* gap);

void TellOpenFailed(MessageChannel where, const std::string& name);
void TellCreateFailed(MessageChannel where, const std::string& name);
void TellWriteFailed(MessageChannel where, const std::string& name);
void TellDamaged(MessageChannel where, const std::string& name);

std::uint32_t GetLE32(const std::uint8_t* p);
void PutLE32(std::uint8_t* p, std::uint32_t v);
// Reads the 4-byte length at the file's position and goes back to it. False when the file
// ends sooner.
bool PeekLength(int fpin, std::uint32_t& length);
bool WriteAll(int fpout, const void* data, std::uint32_t n);

enum class CopyResult { done, write_failed, damaged };
// Decodes the stream at fpin's position, whole (cmptyp 1) or in chunks (cmptyp 2), and
// writes the bytes to fpout.
CopyResult CopyStream(int fpin, int fpout, int cmptyp);

}  // namespace zeph
