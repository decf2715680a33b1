#pragma once
// Reads the 16-bit mono WAV files that the audio output writes, and measures them.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zeph::test {

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

// A file name in the temporary directory that no other test process uses at the same time.
inline std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name))
        .string();
}

inline std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline Wav read_wav(const std::string& path) {
    const auto b = read_bytes(path);
    auto u16 = [&](std::size_t at) { return b[at] | (b[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | (std::uint32_t(u16(at + 2)) << 16); };
    Wav w;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return w;
    w.channels = u16(22);
    w.rate = u32(24);
    w.bits = u16(34);
    const std::uint32_t data = u32(40);
    for (std::size_t i = 44; i + 1 < b.size() && i < 44 + data; i += 2) {
        w.samples.push_back(static_cast<std::int16_t>(u16(i)));
    }
    return w;
}

// The loudest RMS level of any 10 ms window in [first, last), in dBFS (-200 for digital silence).
inline double peak_window_dbfs(const Wav& w, std::size_t first, std::size_t last) {
    const std::size_t window = w.rate / 100;
    double loudest = 0;
    for (std::size_t at = first; at + window <= last; at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(w.samples[i]) * w.samples[i];
        loudest = std::max(loudest, std::sqrt(sum / window) / 32768.0);
    }
    return loudest > 0 ? 20 * std::log10(loudest) : -200;
}

}  // namespace zeph::test
