#pragma once
// The closing steps of an installation: the packed files unpacked in place, then the swap file.
#include <cstdint>

namespace install {

// 0 when every listed file was found and unpacked; 1 otherwise. Works in the current
// directory, the target directory the copy phase left current.
short uncompress();
// Writes size bytes of data to dir\filename from pDest: 0, or 1 when the file could not be
// created or written whole (the message shown, a key read, the short file removed).
int DoSwap(const char* dir, const char* filename, std::int32_t size, int data);

}  // namespace install
