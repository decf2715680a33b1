#include "viewer/line_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"

namespace viewer {
namespace {

using zeph::testing::numbered_lines;
using zeph::testing::stored_lines;
using zeph::testing::TempDir;
using Lines = std::vector<std::string>;

class LineStore : public ::testing::Test {
  protected:
    void TearDown() override { release_lines(viewer_state.lines, viewer_state.line_count); }
    void load(const std::string& bytes) { load_document(dir_.write("doc.txt", bytes).c_str()); }
    TempDir dir_;
};

struct LineCase {
    const char* what;
    std::string bytes;
    Lines lines;
};

class LineRules : public LineStore, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, SplitTheDocument) {
    load(GetParam().bytes);
    EXPECT_EQ(stored_lines(), GetParam().lines);
}

const std::string hundred(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    ::testing::Values(
        LineCase{"empty file", "", {}},
        LineCase{"Ctrl-Z first",
                 "\x1a"
                 "abc\r\n",
                 {}},
        LineCase{"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        LineCase{"bare CR", "ab\rcd\r", {"ab", "cd"}},
        LineCase{"LF alone is a character", "a\nb\nc", {"a\nb\nc"}},
        LineCase{"LF before CR", "\n\r\n", {"\n"}},
        LineCase{"Ctrl-Z ends the text",
                 "ab\x1a"
                 "cd\r\n",
                 {"ab"}},
        LineCase{"Ctrl-Z after a line end", "ab\r\n\x1a\r\n", {"ab"}},
        LineCase{"last line without end", "ab\r\ncd", {"ab", "cd"}},
        LineCase{"two line ends", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        LineCase{"one empty line", "\r\n", {""}},
        LineCase{"long line cut", hundred + "\r\nnext\r\n", {std::string(79, 'x'), "next"}},
        LineCase{"long line with LF",
                 std::string(50, 'a') + "\n" + hundred,
                 {std::string(50, 'a') + "\n" + std::string(28, 'x')}},
        LineCase{"79 characters kept whole", std::string(79, 'y') + "\r", {std::string(79, 'y')}},
        LineCase{"bytes as they are",
                 std::string("\x01\xb0\xdb\xff\x00z\r\n", 8),
                 {std::string("\x01\xb0\xdb\xff\x00z", 6)}}),
    [](const auto& info) { return zeph::testing::case_name(info.param.what); });

TEST_F(LineStore, KeepsTheFirst5000Lines) {
    load(numbered_lines(5200));
    EXPECT_EQ(viewer_state.line_count, 5000);
    EXPECT_EQ(stored_lines().back(), "Line 5000");
    EXPECT_EQ(viewer_state.page_height, 20);
}

TEST_F(LineStore, EveryLineHasItsOwnBlock) {
    load("ab\r\n\r\ncd\r\n");
    ASSERT_EQ(viewer_state.line_count, 3);
    EXPECT_EQ((*viewer_state.lines[2])[0], 0);
    EXPECT_NE(viewer_state.lines[1], viewer_state.lines[2]);
    EXPECT_NE(viewer_state.lines[2], viewer_state.lines[3]);
    EXPECT_EQ(sizeof(*viewer_state.lines[1]), 80u);
}

TEST_F(LineStore, PageHeightIsAtMost20) {
    for (auto [count, height] : {std::pair{0, 0}, {1, 1}, {19, 19}, {20, 20}, {25, 20}}) {
        load(numbered_lines(count));
        EXPECT_EQ(viewer_state.line_count, count);
        EXPECT_EQ(viewer_state.page_height, height) << count;
        release_lines(viewer_state.lines, viewer_state.line_count);
    }
}

TEST_F(LineStore, ReleaseClearsTheTable) {
    load(numbered_lines(3));
    release_lines(viewer_state.lines, viewer_state.line_count);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(viewer_state.lines[n], nullptr);
}

TEST_F(LineStore, ADirectoryGivesNoLines) {
    load_document(dir_.path().c_str());
    EXPECT_EQ(viewer_state.line_count, 0);
    EXPECT_EQ(viewer_state.page_height, 0);
}

// A stream that hands out its bytes and then fails, like a disk error part-way.
struct FailingSource {
    std::string bytes;
    std::size_t at = 0;
};

ssize_t read_then_fail(void* cookie, char* buf, std::size_t size) {
    auto* s = static_cast<FailingSource*>(cookie);
    if (s->at == s->bytes.size()) {
        errno = EIO;
        return -1;
    }
    std::size_t n = std::min(size, s->bytes.size() - s->at);
    std::memcpy(buf, s->bytes.data() + s->at, n);
    s->at += n;
    return static_cast<ssize_t>(n);
}

TEST_F(LineStore, AReadErrorKeepsTheLinesReadBeforeIt) {
    FailingSource source{"one\r\ntwo\r\nthr"};
    cookie_io_functions_t io{read_then_fail, nullptr, nullptr, nullptr};
    std::FILE* f = fopencookie(&source, "r", io);
    ASSERT_NE(f, nullptr);
    load_lines(f);
    std::fclose(f);
    EXPECT_EQ(stored_lines(), (Lines{"one", "two"}));
    EXPECT_EQ(viewer_state.page_height, 2);
}

}  // namespace
}  // namespace viewer
