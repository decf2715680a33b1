#pragma once
// The last step of an installation: the product's swap file.
#include <cstdint>

namespace install {

// Writes size bytes of data to dir\filename from pDest: 0, or 1 when the file could not be
// created or written whole (the message shown, a key read, the short file removed).
int DoSwap(const char* dir, const char* filename, std::int32_t size, int data);

}  // namespace install
