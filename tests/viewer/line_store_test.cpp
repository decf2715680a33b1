/*
 * Writes documents to a temporary file, loads them into the global viewer_state and compares the
 * lines shown with expected ones. Two tables of cases drive the rules for line ends, tabs, Ctrl-Z
 * and UTF-8; documents made from a fixed random sequence are checked against lines_ended_by_cr, a
 * second, simpler splitter. Since viewer_state outlives each test, the fixture releases its lines
 * at the end, and a test that loads in a loop releases them before the next load.
 */
#include "viewer/line_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"

namespace viewer {
namespace {

using zeph::testing::file_bytes;
using zeph::testing::numbered_lines;
using zeph::testing::shown_lines;
using zeph::testing::TempDir;
using Lines = std::vector<std::string>;

class LineStore : public ::testing::Test {
  protected:
    // Runs also after a test that released the document itself, so release_lines has to accept
    // lines that are already null.
    void TearDown() override { release_lines(viewer_state.lines, viewer_state.line_count); }
    // Nothing here waits for count_known: the tests compare as soon as this returns and so count
    // on the whole file having been taken in by then.
    void load(const std::string& bytes) { load_document(dir_.write("doc.txt", bytes).c_str()); }
    TempDir dir_;
};

struct LineCase {
    const char* what;
    // A std::string rather than a literal, since one case holds a NUL byte.
    std::string bytes;
    Lines lines;
};

// The lines as the loader gave them before a line feed alone ended a line (without the DOS
// program's limits of 79 characters and 5000 lines): a line ends only at CR (with the LF
// after it), Ctrl-Z ends the text.
Lines lines_ended_by_cr(const std::string& bytes) {
    Lines lines;
    std::size_t at = 0;
    // find gives npos, the largest size_t, when there is no Ctrl-Z, so min then picks the size;
    // the search for CR below is bounded the same way.
    std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
    while (at < end) {
        std::size_t cr = std::min(bytes.find('\r', at), end);
        lines.push_back(bytes.substr(at, cr - at));
        // With no CR left, cr is end and this steps past it, which ends the loop after the unended
        // last line. "ab\r\ncd" has end 6: CR at 2 gives "ab" and at becomes 4, then cr is 6,
        // giving "cd", and at is 7. After a final CR at equals end, so no empty line is added.
        at = cr + 1;
        if (at < end && bytes[at] == '\n') ++at;
    }
    return lines;
}

// A LF that does not follow a CR.
bool has_lone_lf(const std::string& bytes) {
    // The test for i == 0 comes first so that bytes[-1] is never read. In "\r\n\n" the second LF
    // counts, as a LF stands before it.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
    return false;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one of LineStore.
class LineRules : public LineStore, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, SplitTheDocument) {
    load(GetParam().bytes);
    EXPECT_EQ(shown_lines(), GetParam().lines);
    // A document without a LF of its own (every product document) loads as it always did.
    if (!has_lone_lf(GetParam().bytes)) {
        // The splitter keeps a lone LF inside its line, so it can be compared only where there is
        // none; here it also confirms the table's own expectation.
        EXPECT_EQ(shown_lines(), lines_ended_by_cr(GetParam().bytes));
    }
}

// Lengths at, just above and well above the old limit of 79 characters, to show that lines are
// neither cut nor split there.
const std::string hundred(100, 'x');
const std::string eighty(80, 'e');
const std::string seventy_nine(79, 'y');

// Lines "Line 1" .. "Line count" ended by end.
std::string numbered_with(int count, const std::string& end) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "Line " + std::to_string(n) + end;
    return text;
}

// What numbered_with must split into, whichever line end it was given.
Lines numbered_list(int count) {
    Lines lines;
    for (int n = 1; n <= count; ++n) lines.push_back("Line " + std::to_string(n));
    return lines;
}

// A lone LF anywhere turns the tabs of the whole document into spaces: in "a\tb" the tab fills
// columns 1 to 7, and after 75 characters it adds 5 to reach 80. Literals are split after \x1a
// where a hex digit follows, which the escape would swallow, and the case with a NUL gives its
// length. The last argument makes test names from the labels, so labels must stay distinct once
// turned into names.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    ::testing::Values(
        LineCase{"empty file", "", {}},
        LineCase{"Ctrl-Z first",
                 "\x1a"
                 "abc\r\n",
                 {}},
        LineCase{"LF only", "ab\ncd\n", {"ab", "cd"}},
        LineCase{"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        LineCase{"CR only", "ab\rcd\r", {"ab", "cd"}},
        LineCase{"mixed", "a\r\nb\nc\rd\r\ne", {"a", "b", "c", "d", "e"}},
        LineCase{"LF right after CR is one end", "a\r\n\nb", {"a", "", "b"}},
        LineCase{"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
        LineCase{"CR CR is two ends", "a\r\rb", {"a", "", "b"}},
        LineCase{"LF before CR LF", "\n\r\n", {"", ""}},
        LineCase{"Ctrl-Z ends the text",
                 "ab\x1a"
                 "cd\r\n",
                 {"ab"}},
        LineCase{"Ctrl-Z after a CR LF", "ab\r\n\x1a\r\n", {"ab"}},
        LineCase{"Ctrl-Z after a LF",
                 "ab\n\x1a"
                 "cd\n",
                 {"ab"}},
        LineCase{"last line without end", "ab\r\ncd", {"ab", "cd"}},
        LineCase{"last LF line without end", "ab\ncd", {"ab", "cd"}},
        LineCase{"two line ends", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        LineCase{"one empty line", "\r\n", {""}}, LineCase{"one empty LF line", "\n", {""}},
        LineCase{"79 characters kept whole", seventy_nine + "\r", {seventy_nine}},
        LineCase{"79 characters with LF", seventy_nine + "\nz", {seventy_nine, "z"}},
        LineCase{"80 characters kept whole", eighty + "\r\nz\r\n", {eighty, "z"}},
        LineCase{"80 characters with LF kept whole", eighty + "\nz", {eighty, "z"}},
        LineCase{"100 characters kept whole", hundred + "\r\nnext\r\n", {hundred, "next"}},
        LineCase{"100 characters with LF kept whole", hundred + "\nnext\n", {hundred, "next"}},
        LineCase{"CP437 box drawing and letters",
                 "\xc9\xcd\xcd\xbb\r\n\xba\x82t\x82\xba\r\n\xc8\xcd\xcd\xbc\r\n",
                 {"\xc9\xcd\xcd\xbb", "\xba\x82t\x82\xba", "\xc8\xcd\xcd\xbc"}},
        LineCase{"CP437 with bare CR", "\xb0\xb1\xb2\xdb\r\xfe\r", {"\xb0\xb1\xb2\xdb", "\xfe"}},
        LineCase{"bytes as they are",
                 std::string("\x01\xb0\xdb\xff\x00z\r\n", 8),
                 {std::string("\x01\xb0\xdb\xff\x00z", 6)}},
        LineCase{"5000 CR LF lines", numbered_with(5000, "\r\n"), numbered_list(5000)},
        LineCase{"5200 CR LF lines kept whole", numbered_with(5200, "\r\n"), numbered_list(5200)},
        LineCase{"5000 LF lines", numbered_with(5000, "\n"), numbered_list(5000)},
        LineCase{"5200 LF lines kept whole", numbered_with(5200, "\n"), numbered_list(5200)},
        LineCase{"5200 CR lines kept whole", numbered_with(5200, "\r"), numbered_list(5200)},
        LineCase{"tabs of a LF document to the next multiple of 8",
                 "a\tb\n\tc\n12345678\td\n",
                 {"a       b", "        c", "12345678        d"}},
        LineCase{"tabs of a CR LF document as they are", "a\tb\r\n\tc\r", {"a\tb", "\tc"}},
        LineCase{"one LF alone makes every line's tabs spaces",
                 "a\tb\r\nc\td\n",
                 {"a       b", "c       d"}},
        LineCase{"a last line without end", "a\n\tb", {"a", "        b"}},
        LineCase{"a tab near the end goes on past 79 columns",
                 std::string(75, 'x') + "\tz\n",
                 {std::string(75, 'x') + "     z"}},
        LineCase{"ten tabs are 80 columns", std::string(10, '\t') + "\n", {std::string(80, ' ')}}),
    [](const auto& info) { return zeph::testing::case_name(info.param.what); });

// CP437 documents with CR LF or bare CR line ends, a box's top and then bytes of every kind
// but LF and Ctrl-Z in their lines, load exactly as before; the bundled manual too.
TEST_F(LineStore, Cp437DocumentsLoadAsBefore) {
    unsigned seed = 12;
    // The seed is fixed, so a failing document number can be run again. The low bits of such a
    // generator repeat quickly, so bits 16 to 30 are used, giving 0 to 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int doc = 0; doc < 200; ++doc) {
        // C9 starts a two-byte UTF-8 character but CD cannot continue it, so this line makes the
        // whole document invalid UTF-8. Without it, random bytes that happened to be valid would
        // be converted and differ from the splitter's.
        std::string bytes = "\xc9\xcd\xbb\r\n";
        int lines = static_cast<int>(next() % 40);
        for (int n = 0; n < lines; ++n) {
            int length = static_cast<int>(next() % 100);
            for (int i = 0; i < length; ++i) {
                char c = static_cast<char>(next() % 256);
                // A LF could end a line for the viewer and not for the splitter, and a Ctrl-Z
                // would leave the rest of the document untested.
                if (c != '\n' && c != '\r' && c != '\x1a') bytes += c;
            }
            bytes += next() % 2 ? "\r\n" : "\r";
        }
        load(bytes);
        EXPECT_EQ(shown_lines(), lines_ended_by_cr(bytes)) << "document " << doc;
        release_lines(viewer_state.lines, viewer_state.line_count);
    }
    const char* source = std::getenv("ZEPH_SOURCE");  // set by CTest
    ASSERT_NE(source, nullptr);
    std::string manual = file_bytes(std::string(source) + "/docs/MIRAVEL.LEF");
    // An empty manual would make both lists empty and the comparison below pass for nothing.
    ASSERT_GT(manual.size(), 10000u);
    load(manual);
    EXPECT_EQ(shown_lines(), lines_ended_by_cr(manual));
}

// UTF-8 documents in CP437: the whole document decides, valid UTF-8 with a character of two
// bytes or more is converted, anything else is stored as it is.
class Utf8Rules : public LineStore, public ::testing::WithParamInterface<LineCase> {};

// Expected lines are CP437 bytes: C3 A9 becomes the single byte 82 when the document is converted
// and stays two characters when it is not.
TEST_P(Utf8Rules, ConvertOnlyValidUtf8) {
    load(GetParam().bytes);
    EXPECT_EQ(shown_lines(), GetParam().lines);
}

std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// A character CP437 cannot show becomes one "?" however many bytes it has, while an ellipsis
// becomes three cells, so 30 of them fill 90. Combining marks join the letter before them or
// vanish: n with two marks gives A4 alone. One invalid sequence before Ctrl-Z leaves every line
// unconverted, even an earlier valid C3 A9; the FF after Ctrl-Z does not count. F4 90 80 80 would
// be U+110000, the first value past the Unicode range.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Rules,
    ::testing::Values(
        LineCase{"accented letters and degree",
                 "caf\xc3\xa9 ni\xc3\xb1o 20\xc2\xb0\n",
                 {"caf\x82 ni\xa4o 20\xf8"}},
        LineCase{"box drawing",
                 "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n\xe2\x94\x82\xe2\x96\x91\xe2\x94\x82\r\n",
                 {"\xc9\xcd\xbb", "\xb3\xb0\xb3"}},
        LineCase{"a BOM is dropped", "\xef\xbb\xbfhello\nw\xc3\xb6rld\n", {"hello", "w\x94rld"}},
        LineCase{"a BOM before plain ASCII", "\xef\xbb\xbfplain\n", {"plain"}},
        LineCase{"characters outside CP437",
                 "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xe2\x98\xba\n",
                 {"?? ? ?"}},
        LineCase{"100 two-byte characters kept whole",
                 repeated("\xc3\xa9", 100) + "\nnext\n",
                 {std::string(100, '\x82'), "next"}},
        LineCase{"punctuation look-alikes",
                 "\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x94 \xe2\x80\x98x\xe2\x80\x99\xe2\x80\xa6\n",
                 {"\"Hi\" - 'x'..."}},
        LineCase{"an ellipsis is three dots",
                 repeated("\xe2\x80\xa6", 30) + "\n",
                 {std::string(90, '.')}},
        LineCase{"a letter and its mark are the letter CP437 has",
                 "e\xcc\x81t\xc3\xa9\xe2\x80\x8b!\n",
                 {"\x82t\x82!"}},
        LineCase{"a mark CP437 has no letter for is dropped",
                 "a\xcc\x83 n\xcc\x83\xcc\x81 \xcc\x81x\n",
                 {"a \xa4 x"}},
        LineCase{"letters CP437 lacks by their base",
                 "S\xc3\xa3o \xc5\x81\xc3\xb3"
                 "d\xc5\xba\n",
                 {"Sao L\xa2"
                  "dz"}},
        LineCase{"no-break space",
                 "a\xc2\xa0"
                 "b\n",
                 {"a\xff"
                  "b"}},
        LineCase{"tabs of a CR LF UTF-8 text", "\xc3\xa9\tx\r\n", {"\x82       x"}},
        LineCase{"Ctrl-Z ends a UTF-8 text", "\xc3\xa9\n\x1a\xff\n", {"\x82"}},
        LineCase{"plain ASCII as it is, its tabs as on Linux", "a\tb\x07\n", {"a       b\x07"}},
        LineCase{"valid and invalid sequences stay CP437",
                 "\xc3\xa9t\xc3\xa9\r\n\x82t\x82\r\n",
                 {"\xc3\xa9t\xc3\xa9", "\x82t\x82"}},
        LineCase{"an invalid byte in the last line", "\xc3\xa9\n" + repeated("x\n", 30) + "\xff",
                 [] {
                     // The bad byte comes 31 lines after the valid character, so a decision taken
                     // from the first lines alone would wrongly convert C3 A9.
                     Lines l{"\xc3\xa9"};
                     for (int i = 0; i < 30; ++i) l.push_back("x");
                     l.push_back("\xff");
                     return l;
                 }()},
        LineCase{"an invalid byte after the 79th character",
                 "\xc3\xa9" + std::string(80, 'x') + "\xfe\n",
                 {"\xc3\xa9" + std::string(80, 'x') + "\xfe"}},
        LineCase{"an overlong form", "\xc3\xa9 \xc0\xaf\n", {"\xc3\xa9 \xc0\xaf"}},
        LineCase{"a surrogate", "\xc3\xa9 \xed\xa0\x80\n", {"\xc3\xa9 \xed\xa0\x80"}},
        LineCase{"beyond U+10FFFF", "\xc3\xa9 \xf4\x90\x80\x80\n", {"\xc3\xa9 \xf4\x90\x80\x80"}},
        LineCase{
            "a character cut by a line end", "\xc3\xa9 \xc3\n\xa9\n", {"\xc3\xa9 \xc3", "\xa9"}},
        LineCase{
            "a character cut by the end of the file", "\xc3\xa9 \xe2\x95", {"\xc3\xa9 \xe2\x95"}}),
    [](const auto& info) { return zeph::testing::case_name(info.param.what); });

// The height follows the count until 20 lines fill the page: 19 gives 19, 25 gives 20, and an
// empty document gives 0.
TEST_F(LineStore, PageHeightIsAtMost20) {
    for (auto [count, height] : {std::pair{0, 0}, {1, 1}, {19, 19}, {20, 20}, {25, 20}}) {
        load(numbered_lines(count));
        EXPECT_EQ(viewer_state.line_count, count);
        EXPECT_EQ(viewer_state.page_height, height) << count;
        release_lines(viewer_state.lines, viewer_state.line_count);
    }
}

// The pointer must be cleared as well as its memory given up, since TearDown passes it to
// release_lines again.
TEST_F(LineStore, ReleaseLetsGoOfTheDocument) {
    load(numbered_lines(3));
    ASSERT_NE(viewer_state.lines, nullptr);
    release_lines(viewer_state.lines, viewer_state.line_count);
    EXPECT_EQ(viewer_state.lines, nullptr);
}

// Linux lets a directory be opened for reading and fails only at the read, so a successful open is
// not enough to tell a document.
TEST_F(LineStore, ADirectoryGivesNoLines) {
    load_document(dir_.path().c_str());
    EXPECT_EQ(viewer_state.line_count, 0);
    EXPECT_EQ(viewer_state.page_height, 0);
}

}  // namespace
}  // namespace viewer
