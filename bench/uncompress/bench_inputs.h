#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zeph::bench {

struct Input {
    std::string name;
    std::vector<std::uint8_t> data;
};

// The four inputs of the decoder benchmark, `size` bytes each: English text and a binary mix
// (the given files repeated, or generated ones when none can be read), random bytes and long
// runs.
std::vector<Input> decoder_inputs(std::size_t size, const std::vector<std::string>& text,
                                  const std::vector<std::string>& binary);

}  // namespace zeph::bench
