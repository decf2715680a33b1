#pragma once
#include <string>

#include "tools/lzenc/lzenc.h"

namespace zeph::sample {

// The SHA-256 of data as 64 lower-case hexadecimal digits.
std::string sha256_hex(lzenc::ByteSpan data);

}  // namespace zeph::sample
