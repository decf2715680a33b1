/*
 * Hashes a block of bytes in one OpenSSL call and spells the digest in hexadecimal, throwing if
 * the call fails.
 */
#include "tools/sampledisks/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace zeph::sample {

std::string sha256_hex(lzenc::ByteSpan data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        // High half first, so 0x0A becomes "0a" with its leading zero.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

}  // namespace zeph::sample
