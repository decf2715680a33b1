/*
 * Checks that a key script becomes timed key events in order, and that a bad token yields an error
 * and no keys.
 */
#include "console/headless/key_script.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

TEST(KeyScript, ParsesEveryKindOfToken) {
    auto r = parse_key_script("Esc \"a b\" ? #200 F10 @250 CtrlF4 CtrlBreak Del");
    ASSERT_EQ(r.error, "");
    // The quoted text gives three keys and @250 none, so nine tokens make ten.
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
    // @250 is a wait of 250 ms, or 250000 µs, which also shifts the keys after it.
    EXPECT_EQ(r.keys[7].at_us, 250000u);
    EXPECT_TRUE(r.keys[8].key.ctrl_break);
    EXPECT_EQ(r.keys[8].at_us, 250000u);
    EXPECT_EQ(r.keys[9].key.scan, 83);
}

TEST(KeyScript, SingleCharactersAreKeys) {
    auto r = parse_key_script("@ # \"");
    ASSERT_EQ(r.keys.size(), 3u);
    EXPECT_EQ(r.keys[0].key.ascii, '@');
    EXPECT_EQ(r.keys[2].key.ascii, '"');
}

TEST(KeyScript, RefusesWhatItDoesNotKnow) {
    // #256 is one past the largest byte value.
    for (const char* bad : {"Escape", "#256", "#x", "@5s", "\"open"}) {
        auto r = parse_key_script(bad);
        EXPECT_NE(r.error, "") << bad;
        EXPECT_TRUE(r.keys.empty());
    }
}

}  // namespace
}  // namespace zeph
