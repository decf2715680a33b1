/*
 * Builds the decoder benchmark's inputs in memory, each cut to exactly the requested size. Text
 * and binary come from the caller's files through from_files, which repeats what it could read or
 * falls back on generated data. The generators use fixed seeds, so repeated runs of one build
 * measure the same bytes.
 */
#include "bench/uncompress/bench_inputs.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace zeph::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that can't be opened yields no bytes, so from_files passes over it without an error.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files concatenated and repeated up to `size`; `fallback` when none can be read.
Bytes from_files(const std::vector<std::string>& paths, std::size_t size, Bytes fallback) {
    Bytes pool;
    for (const auto& p : paths) {
        Bytes b = read_file(p);
        pool.insert(pool.end(), b.begin(), b.end());
        if (pool.size() >= size) break;
    }
    // The repeat loop below ends only if the pool has bytes; both generated fallbacks hold at
    // least 1 MiB.
    if (pool.empty()) pool = std::move(fallback);
    Bytes out;
    while (out.size() < size) out.insert(out.end(), pool.begin(), pool.end());
    // Whole copies overshoot: a 3 MB pool for 8 MB is copied three times to 9 MB, then cut.
    out.resize(size);
    return out;
}

Bytes generated_text() {
    static const char* words[] = {
        "the",  "of",   "and",   "to",   "in",    "a",     "is",   "that", "for",  "it",
        "as",   "was",  "with",  "be",   "by",    "on",    "not",  "he",   "this", "are",
        "or",   "his",  "from",  "at",   "which", "but",   "have", "an",   "had",  "they",
        "you",  "were", "their", "one",  "all",   "we",    "can",  "her",  "has",  "there",
        "been", "if",   "more",  "when", "will",  "would", "who",  "so",   "no",   "disk"};
    std::mt19937 rng(7);
    std::string s;
    while (s.size() < 1 << 20) {
        s += words[rng() % std::size(words)];
        s += rng() % 12 == 0 ? ".\r\n" : " ";
    }
    return Bytes(s.begin(), s.end());
}

Bytes generated_binary() {
    std::mt19937 rng(11);
    Bytes b;
    for (std::uint32_t i = 0; b.size() < 1 << 20; ++i) {
        // A counter rising by 4, with a random 32-bit value added to about one word in four; the
        // sum wraps.
        std::uint32_t v = i * 4 + (rng() % 4 == 0 ? rng() : 0);
        // Low byte first: i = 3 without noise gives 12, stored as 0C 00 00 00.
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    return b;
}

}  // namespace

std::vector<Input> decoder_inputs(std::size_t size, const std::vector<std::string>& text,
                                  const std::vector<std::string>& binary) {
    std::vector<Input> inputs;
    inputs.push_back({"text", from_files(text, size, generated_text())});
    inputs.push_back({"binary", from_files(binary, size, generated_binary())});
    // Random and runs draw from this one generator in turn, so reordering them changes both
    // inputs.
    std::mt19937 rng(3);
    Bytes random(size);
    for (auto& b : random) b = static_cast<std::uint8_t>(rng());
    inputs.push_back({"random", std::move(random)});
    Bytes runs;
    while (runs.size() < size)
        runs.insert(runs.end(), 1 + rng() % 2000, static_cast<std::uint8_t>(rng()));
    runs.resize(size);
    inputs.push_back({"runs", std::move(runs)});
    return inputs;
}

}  // namespace zeph::bench
