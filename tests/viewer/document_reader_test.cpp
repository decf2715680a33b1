#include "viewer/document_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace viewer {
namespace {

// A document read from one end of a pipe (or socket) that the test writes into.
class Reading : public ::testing::Test {
  protected:
    void SetUp() override { alarm(20); }
    void TearDown() override {
        if (reader_) reader_->stop();
        if (writer_ >= 0) close(writer_);
        alarm(0);
    }
    void start(int read_end, int write_end) {
        writer_ = write_end;
        reader_ = std::make_shared<document_reader>(read_end, false, 0);
        document_reader::start(reader_);
    }
    void write(const std::string& bytes) {
        ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_writer() {
        close(writer_);
        writer_ = -1;
    }
    // The progress once it has moved on until done says so.
    template <typename Done>
    document_progress progress_when(Done done) {
        document_progress p = reader_->progress();
        while (!done(p)) {
            reader_->wait_for_change(p.changes, 100'000);
            p = reader_->progress();
        }
        return p;
    }
    // The text of each line ended so far.
    std::vector<std::string> lines(const document_progress& p) {
        std::vector<std::string> out;
        for (line_number n = 1; n <= p.lines; ++n) {
            std::uint64_t begin = reader_->line_begin(n), end = reader_->line_end(n);
            out.emplace_back(reader_->bytes(begin, end - begin));
        }
        return out;
    }

    std::shared_ptr<document_reader> reader_;
    int writer_ = -1;
};

using Lines = std::vector<std::string>;

// The line being read is there before its end: the viewer can show it as it grows; a CR at the
// end of one write and a LF at the start of the next are one line end.
TEST_F(Reading, APipeIsReadAsItComes) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    start(p[0], p[1]);
    write("one\r\ntw");
    document_progress seen = progress_when([](auto& q) { return q.open_end == 7; });
    EXPECT_EQ(seen.lines, 1);
    EXPECT_EQ(seen.open_start, 5u);
    EXPECT_FALSE(seen.complete);
    write("o\r");
    seen = progress_when([](auto& q) { return q.open_end == 8; });
    EXPECT_EQ(seen.lines, 1);  // the CR's line end waits for what follows it
    write("\nthree");
    close_writer();
    seen = progress_when([](auto& q) { return q.complete; });
    EXPECT_EQ(lines(seen), (Lines{"one", "two", "three"}));
    EXPECT_EQ(seen.kind, DOS_TEXT);
}

// What the text is follows what has been read: CR LF ends are DOS text, a LF alone makes it a
// Linux document, a character of two bytes UTF-8, an invalid byte Linux text again.
TEST_F(Reading, TheKindFollowsTheWholeDocument) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    start(p[0], p[1]);
    const struct {
        const char* bytes;
        document_kind kind;
    } steps[] = {{"a\r\n", DOS_TEXT},
                 {"b\n", LINUX_TEXT},
                 {"\xc3\xa9\n", UTF8_TEXT},
                 {"\xff\n", LINUX_TEXT}};
    line_number lines = 0;
    for (const auto& step : steps) {
        write(step.bytes);
        ++lines;
        document_progress seen = progress_when([&](auto& q) { return q.lines == lines; });
        EXPECT_EQ(seen.kind, step.kind) << step.bytes;
    }
}

// A read that fails part-way (a peer that resets the connection) ends the document with the
// lines read before it; the line it cut short is not one of them.
TEST_F(Reading, AReadThatFailsKeepsTheLinesBeforeIt) {
    int s[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, s), 0);
    ASSERT_EQ(::write(s[1], "one\r\ntwo\r\nthr", 13), 13);
    ASSERT_EQ(::write(s[0], "x", 1), 1);  // left unread: the close resets the connection
    start(s[0], s[1]);
    document_progress seen = progress_when([](auto& q) { return q.open_end == 13; });
    close_writer();
    seen = progress_when([](auto& q) { return q.complete; });
    EXPECT_EQ(lines(seen), (Lines{"one", "two"}));
    EXPECT_EQ(seen.open_end, seen.open_start);
}

// Ctrl-Z ends the text; what follows it is never read as the document.
TEST_F(Reading, CtrlZEndsTheDocument) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    start(p[0], p[1]);
    write(
        "ab\r\ncd\x1a"
        "ef\r\n");
    document_progress seen = progress_when([](auto& q) { return q.complete; });
    EXPECT_EQ(lines(seen), (Lines{"ab", "cd"}));
}

}  // namespace
}  // namespace viewer
