/*
 * Checks how bytes typed at a terminal become PC keys, by feeding a KeyParser and draining it with
 * next. Times are passed in as microseconds, so no test has to wait. The rows of one table are run
 * whole and then split into many reads, since where a read ends must not change the keys. The
 * tests after the table fix the timeout rules that tell a lone Esc from the start of a sequence.
 */
#include "console/terminal/private/key_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace zeph {
namespace {

// Added after the last byte, so that the Esc timeout has passed and nothing stays pending.
constexpr std::uint64_t kLater = 1'000'000;

// The two flags are tested first, as such an input is named by its flag and not by its codes. A
// key without a character shows ascii 0, so Up is 0/72.
std::string describe(const TerminalInput& in) {
    if (in.disk_change) return "disk change";
    if (in.key.ctrl_break) return "break";
    return std::to_string(in.key.ascii) + "/" + std::to_string(in.key.scan);
}

// How the bytes reach the parser: all in one read, a byte per read, or in reads of random
// lengths; each part within the Esc timeout of the one before.
enum class Split { whole, bytewise, random };

std::vector<std::string> parse_all(const std::string& bytes, Split split = Split::whole,
                                   unsigned seed = 1) {
    KeyParser p;
    std::vector<std::string> out;
    std::mt19937 random(seed);
    std::uint64_t now = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t n = bytes.size() - at;
        if (split == Split::bytewise) n = 1;
        // Lengths run from 1 to 5 and come from a given seed, so a failing split can be run again.
        if (split == Split::random) n = std::min<std::size_t>(n, 1 + random() % 5);
        p.feed(std::string_view(bytes).substr(at, n), now);
        at += n;
        while (auto in = p.next(now)) out.push_back(describe(*in));
        // Half a timeout between reads keeps a sequence together. The six bytes of Ctrl-Left sent
        // one by one span 2.5 timeouts in all, so the wait has to count from the latest byte and
        // not from the Esc.
        now += KeyParser::kEscTimeoutUs / 2;
    }
    while (auto in = p.next(now + kLater)) out.push_back(describe(*in));
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

class KeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTable, GivesThePcKeys) {
    EXPECT_EQ(parse_all(GetParam().bytes), GetParam().keys) << GetParam().name;
}

TEST_P(KeyTable, GivesTheSameKeysHoweverTheReadsSplitTheBytes) {
    const Case& c = GetParam();
    EXPECT_EQ(parse_all(c.bytes, Split::bytewise), c.keys) << c.name << ", a byte per read";
    for (unsigned seed = 1; seed <= 20; ++seed)
        EXPECT_EQ(parse_all(c.bytes, Split::random, seed), c.keys)
            << c.name << ", random reads, seed " << seed;
}

// Literals are split after a hex escape when the next character is a hex digit: \xc3b would be
// read as one escape. In xterm sequences the modifier is 1 plus a bit set, so 5 is Ctrl and 2 is
// Shift: ESC [1;5D gives Ctrl-Left, 115, while ESC [1;2A stays plain Up, 72. Sequences that are
// unknown or too long yield no key, and parsing goes on after their last byte.
const Case kCases[] = {
    {"Enter", "\r", {"13/28"}},
    {"Esc alone", "\x1b", {"27/1"}},
    {"Backspace DEL", "\x7f", {"8/14"}},
    {"Backspace BS", "\x08", {"8/14"}},
    {"Tab", "\t", {"9/15"}},
    {"Space", " ", {"32/57"}},
    {"letter", "a", {"97/0"}},
    {"Ctrl-C", "\x03", {"break"}},
    {"xterm Up", "\x1b[A", {"0/72"}},
    {"application Down", "\x1bOB", {"0/80"}},
    {"Right Left", "\x1b[C\x1b[D", {"0/77", "0/75"}},
    {"Home CSI H", "\x1b[H", {"0/71"}},
    {"End CSI F", "\x1b[F", {"0/79"}},
    {"Home 1~", "\x1b[1~", {"0/71"}},
    {"End 4~", "\x1b[4~", {"0/79"}},
    {"rxvt Home 7~", "\x1b[7~", {"0/71"}},
    {"rxvt End 8~", "\x1b[8~", {"0/79"}},
    {"Home SS3", "\x1bOH", {"0/71"}},
    {"End SS3", "\x1bOF", {"0/79"}},
    {"PgUp PgDn", "\x1b[5~\x1b[6~", {"0/73", "0/81"}},
    {"Ins Del", "\x1b[2~\x1b[3~", {"0/82", "0/83"}},
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {"0/59", "0/60", "0/61", "0/62"}},
    {"F1 VT220", "\x1b[11~", {"0/59"}},
    {"F5 F6 F10", "\x1b[15~\x1b[17~\x1b[21~", {"0/63", "0/64", "0/68"}},
    {"F11 F12", "\x1b[23~\x1b[24~", {"0/133", "0/134"}},
    {"Linux console F1 F5", "\x1b[[A\x1b[[E", {"0/59", "0/63"}},
    {"Ctrl-Left", "\x1b[1;5D", {"0/115"}},
    {"Shift-Up is Up", "\x1b[1;2A", {"0/72"}},
    {"Shift-F5", "\x1b[15;2~", {"0/88"}},
    {"rxvt Ctrl-PgDn", "\x1b[6^", {"0/118"}},
    {"Ctrl-F4 xterm", "\x1b[1;5S", {"disk change"}},
    {"Ctrl-F4 VT220", "\x1b[14;5~", {"disk change"}},
    {"Ctrl-F4 rxvt", "\x1b[14^", {"disk change"}},
    {"Alt-x", "\x1bx", {"0/45"}},
    {"Esc then Esc sequence", "\x1b\x1b[A", {"27/1", "0/72"}},
    {"Esc then digit",
     "\x1b"
     "5",
     {"27/1", "53/0"}},
    {"unknown sequence dropped", "\x1b[200~a", {"97/0"}},
    {"keypad Enter", "\x1bOM", {"13/28"}},
    {"UTF-8 e acute", "\xc3\xa9", {"130/0"}},
    {"UTF-8 light shade", "\xe2\x96\x91", {"176/0"}},
    {"UTF-8 without a glyph",
     "\xe2\x82\xac"
     "b",
     {"98/0"}},
    {"broken UTF-8",
     "\xc3"
     "b",
     {"98/0"}},
    // Malformed UTF-8 types nothing, and the keys after it are typed.
    {"overlong UTF-8 is not A",
     "\xe0\x81\x81"
     "b",
     {"98/0"}},
    {"UTF-8 surrogate", "\xed\xa0\x80\xc3\xa9", {"130/0"}},
    {"UTF-8 beyond U+10FFFF",
     "\xf4\x90\x80\x80"
     "b",
     {"98/0"}},
    {"stray continuation bytes",
     "\x80\xbf"
     "b",
     {"98/0"}},
    {"UTF-8 cut off at the end", "a\xe2\x96", {"97/0"}},
    {"UTF-8 broken off by a sequence", "\xe2\x96\x1b[A", {"0/72"}},
    {"over-long sequence dropped whole", "\x1b[" + std::string(30, '1') + "Ab", {"98/0"}},
    {"over-long rxvt sequence dropped whole", "\x1b[" + std::string(40, '2') + "$b", {"98/0"}},
    {"over-long sequence broken off by Ctrl-C",
     "\x1b[" + std::string(30, '3') +
         "\x03"
         "A",
     {"break", "65/0"}},
    {"sequence broken off by a control byte", "\x1b[1;\rA", {"13/28", "65/0"}},
    {"sequence broken off by a sequence", "\x1b[1\x1b[B", {"0/80"}},
    {"keys around a bracketed paste mark", "a\x1b[200~b\x1b[201~c", {"97/0", "98/0", "99/0"}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, KeyTable, ::testing::ValuesIn(kCases),
                         zeph::testing::named_by([](const Case& c) {
                             return std::string(c.name);
                         }));

TEST(KeyParser, SequenceSplitOverReadsWithinTheTimeout) {
    KeyParser p;
    p.feed("\x1b", 0);
    EXPECT_FALSE(p.next(10'000));
    // The deadline is the arrival of the Esc, 0, plus the timeout. Once the sequence is complete
    // nothing is pending and there is no deadline.
    EXPECT_EQ(p.deadline(), KeyParser::kEscTimeoutUs);
    p.feed("[", 10'000);
    EXPECT_FALSE(p.next(20'000));
    p.feed("B", 20'000);
    auto in = p.next(20'000);
    ASSERT_TRUE(in);
    EXPECT_EQ(describe(*in), "0/80");
    EXPECT_FALSE(p.deadline());
}

TEST(KeyParser, EscAloneOnceTheTimeoutPasses) {
    KeyParser p;
    p.feed("\x1b", 0);
    // The limit itself counts as passed: one microsecond less gives nothing, the exact timeout
    // gives the Esc.
    EXPECT_FALSE(p.next(KeyParser::kEscTimeoutUs - 1));
    auto esc = p.next(KeyParser::kEscTimeoutUs);
    ASSERT_TRUE(esc);
    EXPECT_EQ(describe(*esc), "27/1");
    // What comes after the timeout is typed text, not the rest of a sequence.
    p.feed("[B", 45'000);
    std::vector<std::string> rest;
    while (auto in = p.next(45'000)) rest.push_back(describe(*in));
    EXPECT_EQ(rest, (std::vector<std::string>{"91/0", "66/0"}));
}

TEST(KeyParser, EscTimedFromItsArrivalNotFromTheRead) {
    // The Esc arrived long before the bytes after it, though both are parsed together.
    KeyParser p;
    p.feed("\x1b", 0);
    // The gap is two timeouts, but next was not called in between. Unless the parser keeps the
    // Esc's arrival time, these bytes would look like Down.
    p.feed("[B", 2 * KeyParser::kEscTimeoutUs);
    std::vector<std::string> keys;
    while (auto in = p.next(2 * KeyParser::kEscTimeoutUs)) keys.push_back(describe(*in));
    EXPECT_EQ(keys, (std::vector<std::string>{"27/1", "91/0", "66/0"}));
    // An Esc that waited past the timeout is given at once, whenever it is asked for.
    p.feed("\x1b", 3 * KeyParser::kEscTimeoutUs);
    auto esc = p.next(10 * KeyParser::kEscTimeoutUs);
    ASSERT_TRUE(esc);
    EXPECT_EQ(describe(*esc), "27/1");
}

TEST(KeyParser, OverLongSequenceCutByTheTimeoutLeavesTheBytesAfterAsKeys) {
    KeyParser p;
    p.feed("\x1b[" + std::string(30, '4'), 0);
    EXPECT_FALSE(p.next(0));
    // Thirty digits are too long for a sequence, yet the parser stays inside it until its final
    // byte or the timeout. After the timeout 'A' is a typed letter; in time it would have ended
    // the sequence and been dropped with it.
    EXPECT_EQ(p.deadline(), KeyParser::kEscTimeoutUs);
    p.feed("A", 2 * KeyParser::kEscTimeoutUs);
    auto in = p.next(2 * KeyParser::kEscTimeoutUs);
    ASSERT_TRUE(in);
    EXPECT_EQ(describe(*in), "65/0");
}

// The bytes of a short unfinished sequence come back as keys once the timeout passes, unlike those
// of the over-long one above.
TEST(KeyParser, CutSequenceGivesEscAndTheTypedBytes) {
    EXPECT_EQ(parse_all("\x1b["), (std::vector<std::string>{"27/1", "91/0"}));
}

}  // namespace
}  // namespace zeph
