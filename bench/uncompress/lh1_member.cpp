/*
 * Locates the packed data of an archive's first member and copies it out with the decoded length.
 * After the signature and method checks, the level byte decides how the data's start is found, and
 * one bounds check then serves every level. On failure `member.original` may already be
 * overwritten, while `member.code` is untouched.
 */
#include "bench/uncompress/lh1_member.h"

#include <cstring>

namespace zeph::bench {
namespace {

// Little-endian, at most 4 bytes: 34 12 gives 0x1234. The caller keeps the range inside `b`.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
    return v;
}

}  // namespace

bool read_lh1_member(const std::vector<std::uint8_t>& archive, Lh1Member& member,
                     std::string& error) {
    const auto& a = archive;
    if (a.size() < 26 || std::memcmp(&a[2], "-lh", 3) != 0 || a[6] != '-') {
        error = "no LHA member header";
        return false;
    }
    if (a[5] != '1') {
        error = "the first member is not -lh1-";
        return false;
    }
    std::uint32_t size = le(a, 7, 4);
    member.original = le(a, 11, 4);
    std::size_t data = 0;
    switch (a[20]) {
        case 0:
            data = 2 + std::size_t{a[0]};
            break;
        case 1:  // the packed size counts the extended headers too
            data = 2 + std::size_t{a[0]};
            // Each header ends with the next one's size, 0 ending the chain. Packed size 100 with
            // one 5-byte header leaves 95.
            for (std::uint32_t next = le(a, data - 2, 2); next != 0;) {
                if (data + next > a.size() || next < 3 || size < next) {
                    error = "extended header cut short";
                    return false;
                }
                size -= next;
                data += next;
                next = le(a, data - 2, 2);
            }
            break;
        case 2:
            data = le(a, 0, 2);
            break;
        default:
            error = "header level " + std::to_string(a[20]) + " not read";
            return false;
    }
    // `data` is compared first so that the unsigned subtraction can't wrap.
    if (data > a.size() || a.size() - data < size) {
        error = "member cut short";
        return false;
    }
    member.code.assign(a.begin() + static_cast<long>(data),
                       a.begin() + static_cast<long>(data + size));
    return true;
}

}  // namespace zeph::bench
