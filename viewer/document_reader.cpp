#include "viewer/document_reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {

namespace {

constexpr int CTRL_Z = 26;
constexpr std::size_t SCAN_BUFFER = 256u << 10;
// A pipe is read this far ahead of what the viewer has asked for, so that a writer that never
// stops (yes, /dev/zero) fills no more than this while the reader pages.
constexpr std::uint64_t READ_AHEAD = 64u << 20;
constexpr int POLL_MS = 200;  // how often a read that waits looks whether it should stop
constexpr std::uint64_t TEXT_END_MASK = (std::uint64_t{1} << 62) - 1;

// Whether one of the 8 bytes of x is c (exact: the carry of a byte that matches spoils only the
// bytes above it).
inline bool has_byte(std::uint64_t x, unsigned char c) {
    std::uint64_t v = x ^ (0x0101010101010101ull * c);
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0;
}

// From i on, past the bytes of p that end no line, end no text and (with high) begin no
// character of more than one byte: where the first that does is, or near n. The scan of a
// big file is mostly this.
std::size_t skip_plain(const unsigned char* p, std::size_t i, std::size_t n, bool high) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eot = _mm_set1_epi8(CTRL_Z);
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i ends = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)), _mm_cmpeq_epi8(x, eot));
        if (_mm_movemask_epi8(high ? _mm_or_si128(ends, x) : ends) != 0) break;
    }
#endif
    const std::uint64_t top = high ? 0x8080808080808080ull : 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        if (has_byte(x, '\n') || has_byte(x, '\r') || has_byte(x, CTRL_Z) || (x & top)) break;
    }
    return i;
}

// Half of the machine's memory: a document that needs more ends there.
std::uint64_t memory_for_documents() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return std::uint64_t{1} << 32;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) / 2;
}

}  // namespace

document_reader::document_reader(int fd, bool by_position, std::uint64_t origin)
    : fd_(fd), by_position_(by_position), origin_(origin), memory_cap_(memory_for_documents()) {
    if (by_position_) scan_buffer_.reset(new (std::nothrow) unsigned char[SCAN_BUFFER]);
}

document_reader::document_reader(const std::vector<std::string>& lines)
    : fd_(-1), by_position_(false), origin_(0), memory_cap_(memory_for_documents()) {
    for (const std::string& line : lines) {
        const std::string bytes = line + "\r\n";
        for (std::size_t done = 0; done < bytes.size();) {
            std::size_t room;
            unsigned char* tail = kept_.tail(room);
            if (!tail) return;
            std::size_t n = std::min(room, bytes.size() - done);
            std::memcpy(tail, bytes.data() + done, n);
            kept_.grow(n);
            done += n;
        }
        end_line(kept_.size() - 2, 2);
    }
    scanned_ = kept_.size();
    ended_ = true;
    publish();
}

document_reader::~document_reader() {
    if (fd_ >= 0) ::close(fd_);
}

void document_reader::end_line(std::uint64_t text_end, unsigned terminator) {
    if (!ends_.append(text_end | std::uint64_t{terminator} << TERMINATOR_SHIFT)) {
        cut_ = ended_ = true;
        return;
    }
    line_start_ = text_end + terminator;
    utf8_line_end(utf8_);
}

void document_reader::scan(const unsigned char* p, std::size_t n) {
    const std::uint64_t base = scanned_;
    std::size_t i = 0;
    while (i < n && !ended_) {
        // Many bytes at a time while none ends a line, ends the text or (while the text may
        // still be UTF-8) belongs to a character of more than one byte.
        if (!cr_pending_ && (utf8_.held_count == 0 || !utf8_.valid)) {
            i = skip_plain(p, i, n, utf8_.valid);
            if (i == n) break;
        }
        const unsigned char c = p[i];
        const std::uint64_t at = base + i;
        ++i;
        if (cr_pending_) {
            cr_pending_ = false;
            if (c == '\n') {
                end_line(at - 1, 2);
                continue;
            }
            end_line(at - 1, 1);
            if (ended_) break;
        }
        if (c == '\r') {
            cr_pending_ = true;
        } else if (c == '\n') {
            lone_lf_ = true;
            end_line(at, 1);
        } else if (c == CTRL_Z) {
            // The text ends here; a line begun before it is the last one.
            if (at > line_start_) end_line(at, 0);
            ended_ = true;
        } else if (utf8_.valid) {
            char32_t code;
            utf8_step(utf8_, c, code);
        }
    }
    scanned_ = base + i;
}

void document_reader::finish(read_result how) {
    if (cr_pending_) {
        cr_pending_ = false;
        end_line(scanned_ - 1, 1);
    }
    // A line cut short by a read that failed is not a line of the document.
    if (!ended_ && scanned_ > line_start_ && how == AT_END) end_line(scanned_, 0);
    utf8_line_end(utf8_);
    ended_ = true;
}

void document_reader::publish() {
    ends_.publish();
    kept_.publish();
    std::lock_guard lock(mutex_);
    document_progress& p = progress_;
    p.lines = static_cast<line_number>(ends_.size());
    p.open_start = line_start_;
    p.open_end = ended_ ? line_start_ : cr_pending_ ? scanned_ - 1 : scanned_;
    p.kind = utf8_.valid && utf8_.multibyte ? UTF8_TEXT : lone_lf_ ? LINUX_TEXT : DOS_TEXT;
    p.complete = ended_;
    p.cut = cut_;
    ++p.changes;
    changed_.notify_all();
}

bool document_reader::over_memory() const {
    return ends_.size() * sizeof(std::uint64_t) + kept_.size() > memory_cap_;
}

bool document_reader::far_enough_ahead() const {
    const std::uint64_t want = want_.load();
    return want != EVERYTHING && kept_.size() >= want + READ_AHEAD;
}

document_reader::read_result document_reader::read_file() {
    if (!scan_buffer_) return FAILED;
    ssize_t n;
    do n = ::pread(fd_, scan_buffer_.get(), SCAN_BUFFER, static_cast<off_t>(origin_ + scanned_));
    while (n < 0 && errno == EINTR);
    if (n < 0) return FAILED;
    if (n == 0) return AT_END;
    scan(scan_buffer_.get(), static_cast<std::size_t>(n));
    return READ;
}

document_reader::read_result document_reader::read_stream() {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, POLL_MS);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return READ;  // nothing yet
    std::size_t room;
    unsigned char* tail = kept_.tail(room);
    if (!tail) {
        cut_ = true;
        return FAILED;
    }
    ssize_t n = ::read(fd_, tail, room);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return READ;
    if (n < 0) return FAILED;
    if (n == 0) return AT_END;
    kept_.grow(static_cast<std::size_t>(n));
    scan(tail, static_cast<std::size_t>(n));
    return READ;
}

document_reader::read_result document_reader::read_more() {
    if (over_memory()) {
        cut_ = true;
        return FAILED;
    }
    return by_position_ ? read_file() : read_stream();
}

void document_reader::read_first(std::uint64_t bytes) {
    const std::uint64_t until = scanned_ + bytes;
    while (!ended_ && scanned_ < until) {
        read_result r = read_more();
        if (r != READ) finish(r);
    }
    publish();
}

void document_reader::run() {
    while (!stop_ && !ended_) {
        if (!by_position_ && far_enough_ahead()) {
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(POLL_MS),
                              [this] { return stop_ || !far_enough_ahead(); });
            continue;
        }
        read_result r = read_more();
        if (r != READ) finish(r);
        publish();
    }
}

void document_reader::start(const std::shared_ptr<document_reader>& self) {
    if (self->ended_) return;
    std::thread([self] { self->run(); }).detach();
}

void document_reader::stop() {
    stop_ = true;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

document_progress document_reader::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

bool document_reader::wait_for_change(std::uint64_t changes, std::uint64_t us) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::microseconds(us),
                             [&] { return progress_.changes != changes; });
}

void document_reader::want(std::uint64_t offset) {
    if (want_.exchange(offset) == offset) return;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

std::uint64_t document_reader::line_begin(line_number n) const {
    if (n <= 1) return 0;
    std::uint64_t e = ends_[static_cast<std::size_t>(n - 2)];
    return (e & TEXT_END_MASK) + (e >> TERMINATOR_SHIFT);
}

std::uint64_t document_reader::line_end(line_number n) const {
    return ends_[static_cast<std::size_t>(n - 1)] & TEXT_END_MASK;
}

std::string_view document_reader::bytes(std::uint64_t offset, std::size_t most) {
    if (most == 0) return {};
    if (!by_position_) {
        std::size_t have = kept_.published();
        if (offset >= have) return {};
        std::size_t run;
        const unsigned char* p = kept_.run(static_cast<std::size_t>(offset), run);
        run = std::min({run, most, static_cast<std::size_t>(have - offset)});
        return {reinterpret_cast<const char*>(p), run};
    }
    if (offset >= shrunk_at_) return {};
    const std::uint64_t number = offset / CACHE_BLOCK;
    cached_block& b = cache_[number % CACHE_BLOCKS];
    if (b.number != number) {
        if (!b.bytes) b.bytes.reset(new (std::nothrow) unsigned char[CACHE_BLOCK]);
        if (!b.bytes) return {};
        b.number = number;
        b.length = 0;
        while (b.length < CACHE_BLOCK) {
            ssize_t n = ::pread(fd_, b.bytes.get() + b.length, CACHE_BLOCK - b.length,
                                static_cast<off_t>(origin_ + number * CACHE_BLOCK + b.length));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            b.length += static_cast<std::size_t>(n);
        }
        // A block that ends short of what was indexed: the file is shorter now, as long as it
        // is now.
        std::uint64_t file_end = number * CACHE_BLOCK + b.length;
        if (b.length < CACHE_BLOCK && file_end < progress().open_end) {
            struct stat st {};
            if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::uint64_t>(st.st_size) >= origin_)
                file_end = std::min(file_end, static_cast<std::uint64_t>(st.st_size) - origin_);
            shrunk_at_ = std::min(shrunk_at_, file_end);
        }
    }
    const std::size_t in = static_cast<std::size_t>(offset - number * CACHE_BLOCK);
    if (in >= b.length) return {};
    return {reinterpret_cast<const char*>(b.bytes.get() + in), std::min(most, b.length - in)};
}

}  // namespace viewer
