/*
 * Supplies the uncompress tests with file contents, repeatable data and a host that records what
 * the module does. File calls pass through to the real files, with a write budget to imitate a
 * filling disk and a log of removes and replaces. The host's callbacks store messages, key waits
 * and spinner characters in the public members that a test then checks.
 */
#include "tests/uncompress/test_files.h"

#include <fstream>
#include <iterator>
#include <random>

namespace zeph::testing {

// A file that can't be opened gives an empty result, the same as an empty file.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& data) {
    std::ofstream o(path, std::ios::binary);
    o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes make_data(Kind kind, std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    static const char* words[] = {"disk ",  "the ",  "install ", "file ", "of ", "and ",
                                  "drive ", "copy ", "to ",      "Zeph ", "a ",  "is\r\n"};
    while (out.size() < size) {
        switch (kind) {
            case Kind::text:
                for (const char* w = words[rng() % std::size(words)]; *w; ++w) out.push_back(*w);
                break;
            // Each record has 8 bytes, so the counter is the record's index, low byte first: at
            // size 16 it is 2, stored as 02 00 00 00.
            case Kind::binary: {  // records: a counter, small numbers, now and then noise
                std::uint32_t v = static_cast<std::uint32_t>(out.size() / 8);
                for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
                out.push_back(static_cast<std::uint8_t>(rng() % 4));
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(rng() % 16 == 0 ? rng() : 0x90));
                out.push_back(0xFF);
                break;
            }
            case Kind::random:
                out.push_back(static_cast<std::uint8_t>(rng()));
                break;
        }
    }
    // Words and records are added whole and may overshoot, so the last one is cut to the exact
    // size.
    out.resize(size);
    return out;
}

long TestFiles::write(int h, const void* b, long c) {
    if (write_budget >= 0) {
        // With 10 bytes of budget left, a write of 16 stores 10 and returns at most that; the next
        // one returns -1.
        long n = std::min(c, write_budget);
        write_budget -= n;
        if (n == 0) return -1;
        return host_.write(h, b, n);
    }
    return host_.write(h, b, c);
}

bool TestFiles::remove(const std::string& n) {
    // Only the file name is kept, so expectations don't depend on the temporary directory. It is
    // logged before the attempt, so failed removes count too.
    removed.push_back(std::filesystem::path(n).filename().string());
    return host_.remove(n);
}

bool TestFiles::replace(const std::string& from, const std::string& to) {
    replaced.push_back(std::filesystem::path(from).filename().string() + ">" +
                       std::filesystem::path(to).filename().string());
    return host_.replace(from, to);
}

// The host takes files and the address of dest's buffer, so both are declared before it in the
// class, and dest must not be resized afterwards.
TestHost::TestHost(bool waits_for_keys)
    : host_{files, dest.data(),
            [this](MessageChannel c, std::string_view text) {
                messages.emplace_back(text);
                channels.push_back(c);
            }},
      active_(host_) {
    // The comma expression counts the wait and then answers with 13, the code of Enter.
    if (waits_for_keys) host_.getkey = [this] { return ++keys, 13; };
    host_.spinner = [this](int x, int y, char c) {
        if (x == 58 && y == 11) spins += c;
    };
}

}  // namespace zeph::testing
