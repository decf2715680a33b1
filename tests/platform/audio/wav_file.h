#pragma once
// Reads the 16-bit mono WAV files that the audio output writes, and measures them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zeph::testing {

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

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

// As peak_window_dbfs, with each window's mean taken out: what is heard, not the output
// coupling's slow settling after the sound stops.
inline double peak_window_ac_dbfs(const Wav& w, std::size_t first, std::size_t last) {
    const std::size_t window = w.rate / 100;
    double loudest = 0;
    for (std::size_t at = first; at + window <= last; at += window) {
        double mean = 0;
        for (std::size_t i = at; i < at + window; ++i) mean += w.samples[i];
        mean /= window;
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += (w.samples[i] - mean) * (w.samples[i] - mean);
        loudest = std::max(loudest, std::sqrt(sum / window) / 32768.0);
    }
    return loudest > 0 ? 20 * std::log10(loudest) : -200;
}

// A stretch of the PC speaker's square wave: samples beyond +-threshold without a break.
struct SquareTone {
    std::size_t first = 0;
    std::size_t count = 0;
    double hz = 0;  // from the first to the last change of sign
    double length_ms(int rate) const { return 1000.0 * count / rate; }
};

inline std::vector<SquareTone> square_tones(const Wav& w, int threshold) {
    std::vector<SquareTone> tones;
    const std::size_t n = w.samples.size();
    for (std::size_t i = 0; i < n;) {
        if (std::abs(w.samples[i]) <= threshold) {
            ++i;
            continue;
        }
        SquareTone t;
        t.first = i;
        std::size_t changes = 0, first_change = 0, last_change = 0;
        for (; i < n && std::abs(w.samples[i]) > threshold; ++i) {
            if (i > t.first && (w.samples[i] > 0) != (w.samples[i - 1] > 0)) {
                if (changes++ == 0) first_change = i;
                last_change = i;
            }
        }
        t.count = i - t.first;
        if (changes > 1) t.hz = (changes - 1) / 2.0 * w.rate / double(last_change - first_change);
        tones.push_back(t);
    }
    return tones;
}

}  // namespace zeph::testing
