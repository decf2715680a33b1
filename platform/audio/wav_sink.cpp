/*
 * Writes samples to a WAV file. create() lays down a 44-byte header with a data size of zero,
 * play() appends samples low byte first, and write_sizes() then goes back to patch the two size
 * fields. Between calls the file position rests at the end, where the next play() continues.
 */
#include "platform/audio/private/wav_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zeph {

namespace {

void put16(unsigned char* p, std::uint16_t v) {
    p[0] = v & 0xFF;
    p[1] = v >> 8;
}

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

constexpr std::uint32_t header_bytes = 44;
// The RIFF size field is 32 bits; past that the file keeps its last valid sizes.
constexpr std::uint32_t max_data_bytes = 0xFFFFFFFFu - header_bytes;

}  // namespace

std::unique_ptr<WavSink> WavSink::create(const std::string& path, int sample_rate,
                                         std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return nullptr;
    }
    unsigned char h[header_bytes] = {};
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so a file without samples says 36.
    put32(h + 4, header_bytes - 8);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);  // the format chunk's size
    put16(h + 20, 1);   // PCM
    put16(h + 22, 1);   // mono
    put32(h + 24, sample_rate);
    put32(h + 28, sample_rate * 2);  // bytes a second
    put16(h + 32, 2);                // bytes a frame
    put16(h + 34, 16);               // bits a sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, 0);
    if (std::fwrite(h, 1, sizeof h, f) != sizeof h) {
        error = std::strerror(errno);
        std::fclose(f);
        return nullptr;
    }
    return std::unique_ptr<WavSink>(new WavSink(f));
}

WavSink::~WavSink() {
    if (file_) std::fclose(file_);
}

int WavSink::close() {
    if (file_) check(std::fclose(file_) == 0);
    // Null marks the file as closed: play(), the destructor and a second close() then leave it
    // alone.
    file_ = nullptr;
    return error_;
}

void WavSink::check(bool ok) {
    if (!ok && error_ == 0) error_ = errno;
}

void WavSink::play(const std::int16_t* samples, std::size_t count) {
    const std::size_t bytes = count * 2;
    // A block that would not fit is dropped whole; subtracting on the right keeps the comparison
    // from wrapping.
    if (!file_ || bytes > max_data_bytes - data_bytes_) return;
    unsigned char buf[2048];
    std::size_t done = 0;
    while (done < count) {
        // The buffer holds 1024 samples, so 2500 go out as 1024, 1024 and 452.
        const std::size_t n = std::min(count - done, sizeof buf / 2);
        for (std::size_t i = 0; i < n; ++i) put16(buf + 2 * i, samples[done + i]);
        check(std::fwrite(buf, 2, n, file_) == n);
        done += n;
    }
    data_bytes_ += bytes;
    write_sizes();
}

void WavSink::write_sizes() {
    unsigned char v[4];
    // After 1024 samples the data size is 2048 and the RIFF size 2084.
    put32(v, header_bytes - 8 + data_bytes_);
    check(std::fseek(file_, 4, SEEK_SET) == 0);
    check(std::fwrite(v, 1, 4, file_) == 4);
    put32(v, data_bytes_);
    check(std::fseek(file_, 40, SEEK_SET) == 0);
    check(std::fwrite(v, 1, 4, file_) == 4);
    // Back to the end, or the next block would overwrite the first samples.
    check(std::fseek(file_, 0, SEEK_END) == 0);
}

}  // namespace zeph
