/*
 * Checks that parse_key_script turns a script into a list of timed keys, or into an error and no
 * keys. The cases cover named keys, quoted text, codes after #, and waits after @, then the limits
 * of the numbers and the wording of the errors.
 */
#include "console/headless/key_script.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

TEST(KeyScript, ParsesEveryKindOfToken) {
    auto r = parse_key_script("Esc \"a b\" ? #200 F10 @250 CtrlF4 CtrlBreak Del");
    ASSERT_EQ(r.error, "");
    // The quoted text gives three keys and @250 gives none itself: it sets the time of the keys
    // after it, 250 ms being 250000 us.
    ASSERT_EQ(r.keys.size(), 10u);
    EXPECT_EQ(r.keys[0].key.ascii, 27);
    EXPECT_EQ(r.keys[1].key.ascii, 'a');
    EXPECT_EQ(r.keys[2].key.ascii, ' ');
    EXPECT_EQ(r.keys[3].key.ascii, 'b');
    EXPECT_EQ(r.keys[4].key.ascii, '?');
    EXPECT_EQ(r.keys[5].key.ascii, 200);
    EXPECT_TRUE(r.keys[6].key.extended());
    EXPECT_EQ(r.keys[6].key.scan, 68);
    EXPECT_EQ(r.keys[6].at_us, 0u);
    EXPECT_TRUE(r.keys[7].disk_change);
    EXPECT_EQ(r.keys[7].at_us, 250000u);
    EXPECT_TRUE(r.keys[8].key.ctrl_break);
    EXPECT_EQ(r.keys[8].at_us, 250000u);
    EXPECT_EQ(r.keys[9].key.scan, 83);
}

// Standing alone, @, # and the quote lose their special meaning.
TEST(KeyScript, SingleCharactersAreKeys) {
    auto r = parse_key_script("@ # \"");
    ASSERT_EQ(r.keys.size(), 3u);
    EXPECT_EQ(r.keys[0].key.ascii, '@');
    EXPECT_EQ(r.keys[2].key.ascii, '"');
}

TEST(KeyScript, RefusesWhatItDoesNotKnow) {
    // 256 is one past a byte; 18446744073709551616 is 2 to the 64th, one past what 64 bits hold.
    for (const char* bad : {"Escape", "#256", "#x", "@5s", "\"open", "#18446744073709551616",
                            "@18446744073709551616"}) {
        auto r = parse_key_script(bad);
        EXPECT_NE(r.error, "") << bad;
        EXPECT_TRUE(r.keys.empty());
    }
}

// A wait longer than a day is refused: it would run the clock for days, or wrap it.
TEST(KeyScript, WaitsUpToADay) {
    EXPECT_EQ(parse_key_script("@86400000 a").keys.at(0).at_us, 86400000000u);
    // The last wait fits 64 bits as milliseconds, but times 1000 it would wrap round to 384 us and
    // pass for a short one.
    for (const char* wait : {"@86400001", "@1000000000000", "@18446744073709552"}) {
        auto r = parse_key_script(std::string("Esc ") + wait + " a");
        EXPECT_EQ(r.error, std::string("ZEPH_KEYS: '") + wait +
                               "' waits longer than a day (at most @86400000)");
        EXPECT_TRUE(r.keys.empty());
    }
}

// Blanks inside quotes are typed as Space wherever they stand; a quote with no partner
// standing alone is the quote character.
TEST(KeyScript, BlanksInQuotedTextAreSpaces) {
    struct Case {
        const char* script;
        std::string typed;
    };
    // Blanks outside quotes just separate tokens, so the third script types a single space, the
    // quoted one.
    const Case cases[] = {
        {"\" a\"", " a"},       {"\"   \"", "   "}, {"\"a \" b", "a b"},
        {"\" \" x \"", " x\""}, {"x \"", "x\""},    {"\"a b\"", "a b"},
    };
    for (const Case& c : cases) {
        auto r = parse_key_script(c.script);
        ASSERT_EQ(r.error, "") << c.script;
        std::string typed;
        for (const auto& k : r.keys) {
            typed += static_cast<char>(k.key.ascii);
            if (k.key.ascii == ' ') {
                EXPECT_EQ(k.key.scan, scan::space) << c.script;
            }
        }
        EXPECT_EQ(typed, c.typed) << c.script;
    }
}

TEST(KeyScript, QuotesTheRefusedTokenAsOutsideText) {
    // The escape byte comes back as the two characters \e, so printing the error does not clear a
    // terminal's screen.
    EXPECT_EQ(parse_key_script("\x1b[2J").error.substr(0, 21), "ZEPH_KEYS: '\\e[2J' is");
}

}  // namespace
}  // namespace zeph
