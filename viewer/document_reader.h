#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/grow_table.h"
#include "viewer/utf8_text.h"
#include "viewer/viewer_state.h"

namespace viewer {

// What the text read so far is: a DOS document (CR or CR LF ends, CP437) shows its bytes as
// they are; a Linux one (a LF alone ends a line) has its tabs as spaces and its overstrikes as
// bold and underline; a UTF-8 one (valid, with a character of two bytes or more) is a Linux
// document shown in CP437. The whole document decides, so what comes later may change it.

// The reader's progress as the viewer sees it: one consistent picture.
struct document_progress {
    line_number lines = 0;  // lines ended, by a line end or by the end of the document
    // The line still being read: its bytes from open_start to open_end (empty: none yet).
    std::uint64_t open_start = 0, open_end = 0;
    document_kind kind = DOS_TEXT;
    bool complete = false;      // nothing more will come
    bool cut = false;           // the rest was not read: the memory ran out
    std::uint64_t changes = 0;  // moves on whenever anything above does
};

// A document read from its file descriptor, on a thread of its own once started, into an index
// of its lines: 8 bytes a line, where the line's text ends and how long its line end is. A file
// (regular or a block device) is read by position and its bytes are not kept: the page cache
// holds them, and the viewer reads what it shows through a small cache. Anything else (a pipe,
// a character device) keeps its bytes as they come, read ahead of the viewer only so far.
//
// The thread appends; the viewer's thread reads what has been published. The reader lives as
// long as either of them holds it: leaving the viewer never waits for a read.
class document_reader {
  public:
    // Takes fd (closed with the reader). origin: where a file's document begins.
    document_reader(int fd, bool by_position, std::uint64_t origin);
    // A document of these lines, whole, in memory (each kept as it is, ended by CR LF).
    explicit document_reader(const std::vector<std::string>& lines);
    ~document_reader();
    document_reader(const document_reader&) = delete;
    document_reader& operator=(const document_reader&) = delete;

    bool reads_by_position() const { return by_position_; }
    // Reads in the caller's thread until bytes more have been taken or the document is at its
    // end. For a file only: a pipe would wait.
    void read_first(std::uint64_t bytes);
    // Reads the rest on a thread that holds self.
    static void start(const std::shared_ptr<document_reader>& self);
    // Asks the thread to end: it stops at its next read and lets go of the reader.
    void stop();

    document_progress progress() const;
    // Waits until the progress has moved past changes, at most us microseconds; true if it has.
    bool wait_for_change(std::uint64_t changes, std::uint64_t us) const;
    // A pipe's reader reads ahead of this byte of the document only so far; the end of the
    // document wants everything.
    void want(std::uint64_t offset);
    static constexpr std::uint64_t EVERYTHING = ~std::uint64_t{0};

    // The viewer's side, from the published lines. Line n (from 1): where its text begins and
    // ends in the document.
    std::uint64_t line_begin(line_number n) const;
    std::uint64_t line_end(line_number n) const;
    // The document's bytes from offset: at most most of them, as many as lie together (fewer at
    // the end of a block); empty past what can be read. A file that has shrunk is noticed here.
    std::string_view bytes(std::uint64_t offset, std::size_t most);
    // Where a file was found to end short of what was indexed (its size now), or EVERYTHING.
    std::uint64_t shrunk_at() const { return shrunk_at_; }

  private:
    // The scan of what was read: lines, their ends, the kind. One thread at a time.
    void scan(const unsigned char* p, std::size_t n);
    void end_line(std::uint64_t text_end, unsigned terminator);
    enum read_result { READ, AT_END, FAILED };
    void finish(read_result how);
    void publish();
    void run();
    // Reads once into the kept bytes (a pipe) or the scan buffer (a file), if anything has come.
    read_result read_more();
    read_result read_stream();
    read_result read_file();
    bool over_memory() const;
    bool far_enough_ahead() const;

    int fd_;
    bool by_position_;
    std::uint64_t origin_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> want_{0};

    // Written by the reading thread (or the first reads), read under the lock.
    static constexpr std::uint64_t TERMINATOR_SHIFT = 62;
    grow_table<std::uint64_t, 1u << 16, 1u << 20> ends_;  // text end | terminator length << 62
    grow_table<unsigned char, 1u << 20, 1u << 20> kept_;  // a pipe's bytes
    std::unique_ptr<unsigned char[]> scan_buffer_;        // a file's bytes being scanned
    std::uint64_t scanned_ = 0;                           // bytes of the document scanned
    std::uint64_t line_start_ = 0;
    bool cr_pending_ = false;  // the last byte was a CR: a LF after it belongs to its line end
    bool lone_lf_ = false;
    bool ended_ = false;  // a Ctrl-Z or the end of the file
    bool cut_ = false;
    utf8_reader utf8_;
    std::uint64_t memory_cap_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    document_progress progress_;

    // The viewer's thread: a file's blocks as it reads them.
    struct cached_block {
        std::uint64_t number = ~std::uint64_t{0};
        std::size_t length = 0;
        std::unique_ptr<unsigned char[]> bytes;
    };
    static constexpr std::size_t CACHE_BLOCK = 256 * 1024;
    static constexpr std::size_t CACHE_BLOCKS = 32;
    cached_block cache_[CACHE_BLOCKS];
    std::uint64_t shrunk_at_ = EVERYTHING;
};

}  // namespace viewer
