#pragma once
// The first member of an LHA archive, for benchmarking the code bits of any encoder.
#include <cstdint>
#include <string>
#include <vector>

namespace zeph::bench {

struct Lh1Member {
    std::uint32_t original = 0;      // decoded length
    std::vector<std::uint8_t> code;  // the member's code bits
};

// Reads the first member (header level 0, 1 or 2); false, with the reason in `error`, when
// the archive is cut short or the member is not "-lh1-".
bool read_lh1_member(const std::vector<std::uint8_t>& archive, Lh1Member& member,
                     std::string& error);

}  // namespace zeph::bench
