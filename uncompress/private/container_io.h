#pragma once
// What the three container operations share: their messages, reading a length, and copying
// a decoded stream into the output file.
#include <cstdint>
#include <string>

#include "uncompress/uncompress_host.h"

namespace zeph {

UncompressHost& Host();

// A message, and the gap before its "Press any key..." where a key is awaited.
struct Message {
    std::string text;
    const char* gap = " ";
};
// Each quotes the names as outside text. `product`: the packed file that a temporary file
// `name` is for, if any.
Message OpenFailed(const std::string& name);
Message CreateFailed(const std::string& name, const std::string& product = "");
// Says so when the files found the target full.
Message WriteFailed(const std::string& name, const std::string& product = "");
Message ReplaceFailed(const std::string& name);
Message Unrecognized(const std::string& name);
Message Damaged(const std::string& name);
Message BadTable(const std::string& name);
// A whole-stream form (`form`) whose stream at fpin's position says it is longer than the
// destination holds: too long for its form when the stream is otherwise sound (it decodes in
// chunks to its length within its file), else damaged. fpin is left where it was.
Message TooLong(int fpin, const std::string& name, const char* form, std::uint32_t length);

// Shows the message on `where`. When the program waits for keys, the text ends with the gap
// and "Press any key..." (on standard output as a line of its own) and one key is read.
void Tell(MessageChannel where, const Message& message);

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
