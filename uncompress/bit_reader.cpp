// The bit reader: the buffered input behind the accumulator, the stream start and the
// accounting that tells where a byte-at-a-time reader would stand.
#include <cstring>

#include "uncompress/private/lzhuf.h"

namespace zeph {

InputBuffer inbuf;

namespace {

// Moves the unread bytes to the front and reads more behind them.
void Reload() {
    if (inbuf.eof) return;
    unsigned left = inbuf.end - inbuf.pos;
    std::memmove(inbuf.data, inbuf.data + inbuf.pos, left);
    inbuf.base += inbuf.pos;
    inbuf.pos = 0;
    inbuf.end = left;
    long n = inbuf.files->read(inbuf.handle, inbuf.data + left, INBUF_SIZE - left);
    if (n <= 0)
        inbuf.eof = true;
    else
        inbuf.end += static_cast<unsigned>(n);
}

// Code bits taken from the file (or as zeros past its end) so far in this stream.
std::uint64_t BitsTaken() {
    return 8 * (inbuf.base + inbuf.pos + inbuf.zeros - inbuf.code) - getlen;
}

std::uint64_t CodeBytesInFile() {
    return inbuf.base + inbuf.end - inbuf.code;
}

}  // namespace

BitBuffer FillBitsSlow(BitBuffer in) {
    inbuf.pos = in.pos;
    while (in.len <= 55) {
        if (inbuf.pos == inbuf.end) Reload();
        std::uint8_t byte = 0;
        if (inbuf.pos < inbuf.end)
            byte = inbuf.data[inbuf.pos++];
        else
            ++inbuf.zeros;
        in.buf |= std::uint64_t{byte} << (56 - in.len);
        in.len += 8;
    }
    in.pos = inbuf.pos;
    return in;
}

void StartStream(UncompressFiles& files, int infile) {
    inbuf.files = &files;
    inbuf.handle = infile;
    inbuf.pos = inbuf.end = 0;
    inbuf.eof = false;
    inbuf.base = inbuf.zeros = 0;
    inbuf.start = files.tell(infile);
    textsize = 0;
    unsigned got = 0;
    for (; got < 4; ++got) {
        if (inbuf.pos == inbuf.end) Reload();
        if (inbuf.pos == inbuf.end) break;
        textsize |= std::uint32_t{inbuf.data[inbuf.pos++]} << (8 * got);
    }
    inbuf.code = got;
    getbuf = 0;
    getlen = 0;
    InitializeFreq();
}

void EndStream() {
    if (inbuf.start < 0) return;
    // A byte-at-a-time reader tops up its 16 bits before every bit it takes, so after B bits
    // it has read B / 8 rounded up, plus one, bytes (none before the first bit).
    std::uint64_t bits = BitsTaken();
    std::uint64_t read = bits == 0 ? 0 : (bits + 7) / 8 + 1;
    std::uint64_t in_file = CodeBytesInFile();
    if (read > in_file) Reload();  // at most two bytes short: one more read tells
    in_file = CodeBytesInFile();
    if (read > in_file) read = in_file;
    inbuf.files->seek(inbuf.handle, inbuf.start + static_cast<std::int64_t>(inbuf.code + read));
}

bool StreamOverrun() {
    if (inbuf.code < 4) return true;  // the length field is missing or cut short
    return inbuf.eof && BitsTaken() > 8 * CodeBytesInFile();
}

bool StreamAbsent() {
    return inbuf.code == 0;
}

}  // namespace zeph
