/*
 * Gives C stdio style streams over DOS handles, where one 4096-byte buffer per File holds either
 * read-ahead or unwritten output, not both at once. The free functions turn stdio arguments into
 * File calls, and File moves the data through zeph::Drives. A change of direction goes through
 * flush or drop_read_ahead, which empty the buffer and bring the handle's position in line with
 * the caller's. The drives hold the streams: fopen hands each one over with add_stream, and fclose
 * flushes before remove_stream.
 */
#include "platform/dos/dos_stdio.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "platform/core/active.h"
#include "platform/dos/drives.h"

namespace dos {
namespace {

constexpr std::size_t buffer_size = 4096;

zeph::Drives& drives() {
    return zeph::Active<zeph::Drives>::get();
}

}  // namespace

File::File(zeph::Drives& drives, int handle, bool readable, bool writable)
    : drives_(drives),
      handle_(handle),
      readable_(readable),
      writable_(writable),
      buf_(buffer_size) {}

// Closes the handle but writes nothing, so bytes still counted in pending_ have to be flushed
// beforehand, as fclose does.
File::~File() {
    drives_.close(handle_);
}

bool File::drop_read_ahead() {
    if (pos_ == len_) {
        pos_ = len_ = 0;
        return true;
    }
    // Put the file position back where the reader stands.
    long back = static_cast<long>(len_ - pos_);
    // With 4096 bytes read ahead and 100 of them consumed, the handle moves back 3996, so a
    // following write lands right after the last byte consumed.
    pos_ = len_ = 0;
    return drives_.lseek(handle_, -back, 1) >= 0;
}

int File::flush() {
    if (pending_ == 0) return 0;
    long put = drives_.write(handle_, buf_.data(), static_cast<unsigned>(pending_));
    bool complete = put == static_cast<long>(pending_);
    pending_ = 0;
    if (!complete) {
        error_ = true;
        return end_of_file;
    }
    return 0;
}

std::size_t File::read(void* out, std::size_t bytes) {
    if (!readable_) {
        error_ = true;
        return 0;
    }
    if (flush() != 0) return 0;
    char* dst = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < bytes) {
        if (pos_ < len_) {
            std::size_t n = std::min(bytes - done, len_ - pos_);
            std::memcpy(dst + done, buf_.data() + pos_, n);
            pos_ += n;
            done += n;
            continue;
        }
        std::size_t want = bytes - done;
        // A request of a whole buffer or more bypasses buf_: with 100 bytes buffered, a read of
        // 5000 copies those 100 and then asks for 4900 straight into the caller's memory.
        bool direct = want >= buf_.size();
        unsigned ask =
            static_cast<unsigned>(direct ? std::min<std::size_t>(want, 65535) : buf_.size());
        long got = drives_.read(handle_, direct ? dst + done : buf_.data(), ask);
        if (got < 0) {
            error_ = true;
            break;
        }
        if (got == 0) {
            // Set only by a read that returns nothing, so taking exactly the last bytes of a file
            // leaves at_end() false until the next read.
            eof_ = true;
            break;
        }
        if (direct) {
            done += static_cast<std::size_t>(got);
        } else {
            pos_ = 0;
            len_ = static_cast<std::size_t>(got);
        }
    }
    return done;
}

std::size_t File::write(const void* in, std::size_t bytes) {
    if (!writable_ || !drop_read_ahead()) {
        error_ = true;
        return 0;
    }
    const char* src = static_cast<const char*>(in);
    std::size_t done = 0;
    while (done < bytes) {
        // Direct writes wait until pending_ is zero, or they would overtake older buffered bytes.
        // With 100 pending, a write of 10000 copies 3996, flushes, then sends the other 6004
        // directly.
        if (pending_ == 0 && bytes - done >= buf_.size()) {
            unsigned n = static_cast<unsigned>(std::min<std::size_t>(bytes - done, 65535));
            long put = drives_.write(handle_, src + done, n);
            if (put > 0) done += static_cast<std::size_t>(put);
            if (put != static_cast<long>(n)) {
                error_ = true;
                break;
            }
            continue;
        }
        std::size_t n = std::min(bytes - done, buf_.size() - pending_);
        std::memcpy(buf_.data() + pending_, src + done, n);
        pending_ += n;
        done += n;
        if (pending_ == buf_.size() && flush() != 0) break;
    }
    return done;
}

int File::seek(long offset, int whence) {
    if (flush() != 0) return -1;
    // A relative seek counts from the caller's position, not the handle's, so it is made absolute
    // before the read-ahead is discarded.
    long here = whence == 1 ? tell() : 0;
    if (here < 0) return -1;
    pos_ = len_ = 0;
    if (drives_.lseek(handle_, whence == 1 ? here + offset : offset, whence == 1 ? 0 : whence) <
        0) {
        return -1;
    }
    eof_ = false;
    return 0;
}

long File::tell() {
    long at = drives_.lseek(handle_, 0, 1);
    if (at < 0) return -1;
    return at - static_cast<long>(len_ - pos_) + static_cast<long>(pending_);
}

File* fopen(const char* path, const char* mode) {
    std::string_view m(mode);
    if (m.empty() || m.find_first_not_of("rwa+b") != std::string_view::npos) return nullptr;
    bool plus = m.find('+') != std::string_view::npos;
    zeph::Drives& d = drives();
    int h = -1;
    switch (m[0]) {
        case 'r':
            h = d.open(path, plus ? 2 : 0);
            break;
        case 'w':
            h = d.creat(path);
            break;
        case 'a':
            // Opened for reading and writing even without '+'; the File's own flags do the
            // refusing. The append flag makes Drives::write go to the end before each write.
            h = d.open(path, 2, true);
            if (h < 0 && d.last_error() == err_file_not_found) h = d.creat(path, true);
            break;
        default:
            return nullptr;
    }
    if (h < 0) return nullptr;
    return d.add_stream(std::make_unique<File>(d, h, m[0] == 'r' || plus, m[0] != 'r' || plus));
}

int fclose(File* f) {
    int r = f->flush();
    drives().remove_stream(f);
    return r;
}

std::size_t fread(void* buf, std::size_t size, std::size_t n, File* f) {
    if (size == 0 || n == 0) return 0;
    // Whole items only: 10 bytes read with size 4 give 2, though the stream has moved on by all
    // 10.
    return f->read(buf, size * n) / size;
}

std::size_t fwrite(const void* buf, std::size_t size, std::size_t n, File* f) {
    if (size == 0 || n == 0) return 0;
    return f->write(buf, size * n) / size;
}

int fseek(File* f, long offset, int whence) {
    return f->seek(offset, whence);
}
long ftell(File* f) {
    return f->tell();
}

void rewind(File* f) {
    // seek clears only eof_, so the error flag needs the separate clear().
    f->seek(0, 0);
    f->clear();
}

int fgetc(File* f) {
    unsigned char c;
    return f->read(&c, 1) == 1 ? c : end_of_file;
}

int fputc(int c, File* f) {
    unsigned char b = static_cast<unsigned char>(c);
    return f->write(&b, 1) == 1 ? b : end_of_file;
}

int fflush(File* f) {
    return f->flush();
}
int feof(File* f) {
    return f->at_end() ? 1 : 0;
}
int ferror(File* f) {
    return f->failed() ? 1 : 0;
}

}  // namespace dos
