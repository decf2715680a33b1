/*
 * Tests the search options dialog by feeding it scripted keys, then reading the screen as it stood
 * at a given key and the choices left in viewer_state. The screen readers turn cells into option
 * numbers, so a test can compare a short string or a single number. F10 keeps the choices and Esc
 * drops them. viewer_state carries over from one dialog to the next within a test, so a second
 * opening shows what the first one kept.
 */
#include "viewer/search_options.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/viewer/viewer_fixture.h"

namespace zeph::testing {
namespace {

class SearchOptions : public ViewerTest {
  protected:
    int dialog(const std::string& keys) {
        return run(keys, [] { search_options_dialog(viewer_state); });
    }
    // The options whose check box holds a mark, as "1 2 ..." in the dialog's order.
    static std::string marked(const ScreenModel& s) {
        // The digits are joined without blanks, so "125" means options 1, 2 and 5. Option n has
        // its row at 8 + 2 * (n - 1), which puts option 3 on row 12.
        std::string m;
        for (int n = 1; n <= OPTION_COUNT; ++n)
            if (s.char_at(24, 8 + 2 * (n - 1)) == CHECK_MARK) m += std::to_string(n);
        return m;
    }
    // The option whose label is highlighted (magenta on grey), 0 for none.
    static int highlighted(const ScreenModel& s) {
        // A second highlighted label turns the result into -1, and it stays -1 however many more
        // follow, so a highlight that was not cleared fails the comparison with an option number.
        int found = 0;
        for (int n = 1; n <= OPTION_COUNT; ++n)
            if (s.attr_at(29, 8 + 2 * (n - 1)) == 0x75) found = found ? -1 : n;
        return found;
    }
    struct Stored {
        bool case_sensitive, begin_to_end, begin_to_cursor, cursor_to_end, whole_word;
        line_number from, to;
        bool operator==(const Stored&) const = default;
    };
    // Copies the values out, so a snapshot taken before a dialog is not changed by it and can be
    // compared afterwards.
    static Stored stored() {
        const viewer_state_t& v = viewer_state;
        return {v.case_sensitive,
                v.range_begin_to_end,
                v.range_begin_to_cursor,
                v.range_cursor_to_end,
                v.whole_word,
                v.search_from,
                v.search_to};
    }
};

TEST_F(SearchOptions, TheFirstOpeningHighlightsCaseAndMarksBeginningToEnd) {
    load_numbered(30);
    dialog("Esc");
    // Keys count from 0 and at_key shows the screen before that key has acted, so at_key(0) is the
    // dialog as it opened.
    const ScreenModel& s = at_key(0);
    EXPECT_EQ(highlighted(s), 1);
    EXPECT_EQ(row_text(s, 8, 29, 44), "Case sensitivity");
    EXPECT_EQ(marked(s), "2");
    EXPECT_EQ(s.attr_at(24, 10), 0x05);
}

struct MoveCase {
    const char* keys;
    int selected;
};

class SearchOptionsMove : public SearchOptions, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SearchOptionsMove, TheHighlightMovesAndWrapsAround) {
    load_numbered(30);
    dialog(std::string(GetParam().keys) + " Esc");
    // The last key taken is the Esc added above, so this is the screen after all the moves and
    // before the dialog closes.
    const ScreenModel& s = at_key(keys_taken() - 1);
    EXPECT_EQ(highlighted(s), GetParam().selected);
    // The labels left behind are black on grey again.
    for (int n = 1; n <= OPTION_COUNT; ++n) {
        if (n == GetParam().selected) continue;
        EXPECT_EQ(s.attr_at(29, 8 + 2 * (n - 1)), 0x70) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SearchOptions, SearchOptionsMove,
    ::testing::Values(MoveCase{"Up", 5}, MoveCase{"End Down", 1}, MoveCase{"Down Down", 3},
                      MoveCase{"Right Left Left", 5}, MoveCase{"Down Down End", 5},
                      MoveCase{"End Home", 1}, MoveCase{"PgDn Up", 4}, MoveCase{"Down PgUp", 1},
                      MoveCase{"a F1 F9 Enter Tab", 1}),
    zeph::testing::named_by([](const MoveCase& c) { return std::string(c.keys); }));

TEST_F(SearchOptions, OneRangeOptionAtATime) {
    load_numbered(30);
    dialog("Down Down Space Down Space Esc");  // 2 is on: 3 and 4 stay off
    EXPECT_EQ(marked(at_key(5)), "2");
    // The dialog opens again with 2 marked and the highlight on option 1. Down Space therefore
    // clears 2, and only then does option 3 accept its mark.
    dialog("Down Space Down Space Esc");  // 2 off, then 3 on
    EXPECT_EQ(marked(at_key(4)), "3");
    EXPECT_EQ(at_key(4).attr_at(24, 12), 0x05);
}

TEST_F(SearchOptions, CaseAndWholeWordsSwitchFreelyAndF10StoresThem) {
    load_numbered(30);
    dialog("Space End Space F10");
    EXPECT_EQ(stored(), (Stored{true, true, false, false, true, 1, 30}));
    dialog("Space Esc");
    EXPECT_EQ(marked(at_key(0)), "125");
    EXPECT_EQ(marked(at_key(1)), "25");
}

TEST_F(SearchOptions, WithNoRangeOptionTheWholeDocumentIsSearched) {
    load_numbered(30);
    // A leftover end that differs from the last line: without it, the 30 expected below could
    // simply be the value from loading.
    viewer_state.search_to = 7;
    dialog("Down Space F10");
    EXPECT_EQ(stored(), (Stored{false, false, false, false, false, 1, 30}));
    dialog("Esc");
    EXPECT_EQ(marked(at_key(0)), "");
}

// The cursor line is the top of a 20-line page, bottom - 19 but at least 1: bottom 60 gives 41,
// while bottom 12 would give -7 and becomes 1.
struct RangeCase {
    const char* name;
    int lines, bottom;
    const char* keys;  // from the first opening, ending on F10
    int from, to;
    const char* marked;
};

class SearchOptionsRange : public SearchOptions, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SearchOptionsRange, F10FixesTheRangeFromTheTopLineOfThePage) {
    const RangeCase& c = GetParam();
    load_numbered(c.lines);
    viewer_state.bottom_line = c.bottom;
    dialog(c.keys);
    EXPECT_EQ(viewer_state.search_from, c.from);
    EXPECT_EQ(viewer_state.search_to, c.to);
    // Were the range worked out again on opening, CursorToEnd would now start at 81 instead of the
    // stored 41.
    viewer_state.bottom_line = c.lines;  // the view moves on
    dialog("Esc");
    EXPECT_EQ(marked(at_key(0)), c.marked);
    EXPECT_EQ(viewer_state.search_from, c.from);
    EXPECT_EQ(viewer_state.search_to, c.to);
}

INSTANTIATE_TEST_SUITE_P(
    SearchOptions, SearchOptionsRange,
    ::testing::Values(
        RangeCase{"CursorToEnd", 100, 60, "Down Space Down Down Space F10", 41, 100, "4"},
        RangeCase{"BeginningToCursor", 100, 60, "Down Space Down Space F10", 1, 41, "3"},
        RangeCase{"BeginningToEnd", 100, 60, "F10", 1, 100, "2"},
        RangeCase{"ShortDocumentCursorIsLine1", 12, 12, "Down Space Down Space F10", 1, 1, "3"},
        RangeCase{"ShortDocumentCursorToEnd", 12, 12, "Down Space Down Down Space F10", 1, 12, "4"},
        RangeCase{"PastSixteenBitsCursorToEnd", 100000, 70019, "Down Space Down Down Space F10",
                  70000, 100000, "4"},
        RangeCase{"PastSixteenBitsBeginningToCursor", 100000, 99999, "Down Space Down Space F10", 1,
                  99980, "3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchOptions, EscDropsEveryChangeAndClearsTheScreen) {
    load_numbered(100);
    // With this page, keeping option 3 would store the range 1 to 41, so a change that Esc failed
    // to drop would show in search_to.
    viewer_state.bottom_line = 60;
    Stored before = stored();
    dialog("Space Down Space Down Space End Space Esc");
    EXPECT_EQ(marked(at_key(keys_taken() - 1)), "135");
    EXPECT_EQ(stored(), before);
    const ScreenModel& s = final_screen();
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            ASSERT_TRUE(s.char_at(col, row) == ' ' && s.attr_at(col, row) == 0x00) << col << row;
}

}  // namespace
}  // namespace zeph::testing
