/*
 * Tests the document search from typing the text to the closing bar, with scripted keys and the
 * screens recorded at each of them. A search takes the text and Enter, stops at each occurrence
 * until Space moves it on, and ends in a completion bar that only Esc leaves, or in a "not found"
 * message that any key closes. The tests check the counts, the highlighted cells and the page left
 * in viewer_state.bottom_line. Options and range are set directly in viewer_state, after loading
 * and before the search.
 */
#include "viewer/search.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/case_name.h"
#include "tests/viewer/viewer_fixture.h"

namespace zeph::testing {
namespace {

class Search : public ViewerTest {
  protected:
    // Runs a search with keys, ending with Esc at the completion bar or at an occurrence.
    int search(const std::string& keys) {
        return run(keys, [] { search_document(viewer_state); });
    }
    // The number in the count field of the status bar (columns 21-25) or the complete bar.
    static std::string status_count(const ScreenModel& s) { return row_text(s, 24, 21, 25); }
    static std::string complete_count(const ScreenModel& s) { return row_text(s, 24, 24, 28); }
    // N of the "line N" on a screen row.
    static int line_number_on(const ScreenModel& s, int row) {
        // The columns start right after "line ", and atoi stops at the first character that is not
        // a digit: "100 z" gives 100. A row without a number gives 0.
        return std::atoi(row_text(s, row, 6, 10).c_str());
    }
};

// Serves any search with up to five occurrences: Spaces left over do nothing at the completion
// bar, and Esc then closes it. The leading blank separates it from the Enter before it.
constexpr const char* kSpaces = " Space Space Space Space Space Esc";

TEST_F(Search, WithoutCaseSensitivityLettersMatchInEitherCase) {
    // The last literal is split because a hex escape takes in every hex digit that follows, and b
    // and c are hex digits. That line and "ab c" must not match, which leaves three.
    load({"xABCx", "abc", "aBc", "ab c",
          "\x81"
          "bc"});
    EXPECT_EQ(search(std::string("\"abc\" Enter") + kSpaces), 0);
    EXPECT_EQ(complete_count(final_screen()), "    3");
}

TEST_F(Search, WithCaseSensitivityOnlyTheSameLettersMatch) {
    load({"xABCx", "abc", "aBc"});
    viewer_state.case_sensitive = true;
    EXPECT_EQ(search(std::string("\"abc\" Enter") + kSpaces), 0);
    EXPECT_EQ(complete_count(final_screen()), "    1");
    EXPECT_EQ(viewer_state.bottom_line, 3);
}

TEST_F(Search, OccurrencesDoNotOverlapAndOnlyTheLatestIsHighlighted) {
    load({"aaaa"});
    search("\"aa\" Enter Space Space Esc");
    // Keys: the text, Enter, then one Space at each occurrence.
    const ScreenModel& first = at_key(3);
    const ScreenModel& second = at_key(4);
    EXPECT_EQ(status_count(first), "    1");
    EXPECT_EQ(status_count(second), "    2");
    // The second match starts at column 3, after the end of the first. Overlapping matches would
    // give three, at columns 1, 2 and 3.
    for (int col = 1; col <= 4; ++col) {
        EXPECT_EQ(first.attr_at(col, 2), col <= 2 ? 0x0E : 0x07) << col;
        EXPECT_EQ(second.attr_at(col, 2), col >= 3 ? 0x0E : 0x07) << col;
    }
    EXPECT_EQ(row_text(second, 2, 1, 5), "aaaa ");
    EXPECT_EQ(complete_count(final_screen()), "    2");
}

TEST_F(Search, AWholeWordNeedsABlankOnEachSideAndTheHighlightHoldsThem) {
    // Only "a the b" has a blank on both sides. The start or end of a line does not count as one,
    // so "the cat", "cat the" and "the" alone are passed over.
    load({"the cat", "cat the", "the, cat", "a the b", "them", "the"});
    viewer_state.whole_word = true;
    search(std::string("\"the\" Enter") + kSpaces);
    EXPECT_EQ(complete_count(final_screen()), "    1");
    EXPECT_STREQ(viewer_state.search_text, " the ");
    const ScreenModel& shown = at_key(4);  // at the one occurrence, in line 4 (row 5)
    for (int col = 1; col <= 7; ++col)
        EXPECT_EQ(shown.attr_at(col, 5), col >= 2 && col <= 6 ? 0x0E : 0x07) << col;
}

TEST_F(Search, ASixtyCharacterWholeWordLosesItsLastCharacterToTheLeadingBlank) {
    const std::string fifty_nine(59, 'w');
    std::string line = "x ";
    // The 60 typed characters and the leading blank make 61, one too many, so the last w is cut
    // and no closing blank fits. The search text is then a blank and 59 w, which matches here
    // although a v follows directly.
    line.append(fifty_nine).append("v");
    load({line});
    viewer_state.whole_word = true;
    search("\"" + fifty_nine + "w\" Enter Esc");
    std::string searched = " ";
    searched.append(fifty_nine);
    EXPECT_EQ(std::string(viewer_state.search_text), searched);
    EXPECT_EQ(status_count(final_screen()), "    1");
}

// Pages are fixed blocks of 20 lines, except that the last page is always full: of 95 lines, 76 is
// on page 76-95, but 75 is on 61-80, its own block. The two pages overlap.
struct PageCase {
    int count, line, first, bottom;
};

class SearchPage : public Search, public ::testing::WithParamInterface<PageCase> {
  protected:
    // The search for "zz" in line of a count-line document, stopped with Esc at the occurrence:
    // the screen then, after checking that its page holds the line with "zz" highlighted.
    const ScreenModel& shown_occurrence(int count, int line) {
        load_numbered(count, {line});
        search("\"zz\" Enter Esc");
        const ScreenModel& shown = at_key(3);  // at Esc
        int first = line_number_on(shown, 2);
        int row = 2 + line - first;
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(row >= 2 && row <= 21) << "line " << line << " of " << count;
        int column = static_cast<int>(("line " + std::to_string(line) + " ").size()) + 1;
        EXPECT_EQ(row_text(shown, row, column, column + 1), "zz") << line << " of " << count;
        EXPECT_EQ(shown.attr_at(column, row), 0x0E) << line << " of " << count;
        EXPECT_EQ(shown.attr_at(column + 1, row), 0x0E) << line << " of " << count;
        return shown;
    }
};

TEST_P(SearchPage, AnOccurrenceShowsItsFixedPage) {
    const PageCase& c = GetParam();
    const ScreenModel& shown = shown_occurrence(c.count, c.line);
    EXPECT_EQ(viewer_state.bottom_line, c.bottom);
    EXPECT_EQ(line_number_on(shown, 2), c.first);
    // A document shorter than a page ends sooner: 12 lines end on row 13, a full page on row 21.
    EXPECT_EQ(line_number_on(shown, std::min(c.count, page_rows()) + 1), c.bottom);
}

// Line 80 of 100 (and 75 of 95) is the last line before the last page: its own block shows it.
INSTANTIATE_TEST_SUITE_P(Search, SearchPage,
                         ::testing::Values(PageCase{100, 25, 21, 40}, PageCase{100, 40, 21, 40},
                                           PageCase{100, 41, 41, 60}, PageCase{100, 79, 61, 80},
                                           PageCase{100, 80, 61, 80}, PageCase{100, 81, 81, 100},
                                           PageCase{100, 85, 81, 100}, PageCase{95, 75, 61, 80},
                                           PageCase{95, 76, 76, 95}, PageCase{12, 1, 1, 12},
                                           PageCase{12, 7, 1, 12}),
                         zeph::testing::named_by([](const PageCase& c) {
                             return "line " + std::to_string(c.line) + " of " +
                                    std::to_string(c.count);
                         }));

TEST_F(SearchPage, EveryOccurrenceIsOnThePageShown) {
    // The counts lie around the page limits: less than a page, one line over a page, one either
    // side of two pages, and longer documents with and without a partial last block. This runs as
    // TEST_F, so the body must not call GetParam().
    for (int count : {12, 21, 39, 40, 41, 95, 100})
        for (int line = 1; line <= count; ++line) shown_occurrence(count, line);
}

TEST_F(Search, EscAtTheSecondOccurrenceLeavesItsPage) {
    load_numbered(100, {5, 45, 90});
    search("\"zz\" Enter Space Esc");
    EXPECT_EQ(viewer_state.bottom_line, 60);
    EXPECT_EQ(status_count(final_screen()), "    2");
}

TEST_F(Search, TheCompletionBarShowsTheTotalWithATone) {
    load_numbered(30, {3, 30});
    search("\"zz\" Enter Space Space a Enter Space F2 Esc");
    EXPECT_EQ(keys_taken(), 10u);  // keys other than Esc do not leave the bar
    EXPECT_EQ(row_text(at_key(2), 24, 4, 13), "Search for");
    EXPECT_EQ(row_text(at_key(3), 24, 4, 16), "Search Status");
    EXPECT_EQ(row_text(final_screen(), 24, 4, 19), "Search Complete!");
    EXPECT_EQ(complete_count(final_screen()), "    2");
    EXPECT_EQ(final_screen().attr_at(28, 24), 0x05);
    ASSERT_EQ(headless().machine().speaker().tones().size(), 1u);
    const Tone& tone = headless().machine().speaker().tones()[0];
    EXPECT_EQ(tone.hz, 620u);
    EXPECT_EQ(tone.length_ms, 100u);
    EXPECT_EQ(viewer_state.bottom_line, 30);
}

TEST_F(Search, NoOccurrenceSaysSoAndWaitsForAnyKey) {
    load_numbered(30);
    search("\"zz\" Enter x");
    const ScreenModel& s = final_screen();
    // The message is centred in the 60 columns of the input field, 20 + 19 + 21, so the blanks
    // also prove that the typed text was wiped.
    EXPECT_EQ(row_text(s, 24, 17, 76),
              std::string(20, ' ') + "String not found..." + std::string(21, ' '));
    EXPECT_EQ(viewer_state.bottom_line, 20);
    EXPECT_TRUE(headless().machine().speaker().tones().empty());
}

TEST_F(Search, AnEmptyDocumentHasNothingToFind) {
    load({});
    EXPECT_EQ(search("\"a\" Enter Up"), 0);
    EXPECT_EQ(row_text(final_screen(), 24, 37, 55), "String not found...");
}

TEST_F(Search, TheRangeLimitsTheLinesSearched) {
    load_numbered(100, {10, 50});
    viewer_state.search_from = 41;
    search(std::string("\"zz\" Enter") + kSpaces);
    EXPECT_EQ(complete_count(final_screen()), "    1");
}

TEST_F(Search, EscOrABlankTextEndsTheSearchBeforeAnyLine) {
    struct {
        const char* keys;
        std::size_t taken;
    } cases[] = {{"\"zz\" Esc", 3}, {"Enter", 1}, {"Space Space Enter", 3}};
    for (const auto& c : cases) {
        load_numbered(100, {50});
        search(c.keys);
        EXPECT_EQ(viewer_state.bottom_line, 20) << c.keys;
        EXPECT_EQ(keys_taken(), c.taken) << c.keys;  // the input's keys and no more
    }
}

TEST_F(Search, BackspaceOnAnEmptyInputDoesNothingAndTheTextStopsAt60) {
    load({"ab"});
    search("Backspace Backspace \"abx\" Backspace Enter Esc");
    EXPECT_STREQ(viewer_state.search_text, "ab");

    std::string sixty(60, 'q');
    // The 60 q are keys 0 to 59 and the r is key 60, so the screen at key 61, Enter, shows the
    // field after the refusal. The final x closes the "not found" message.
    search("\"" + sixty + "r\" Enter x");
    EXPECT_STREQ(viewer_state.search_text, sixty.c_str());
    const ScreenModel& typed = at_key(61);  // the 61st character has just been refused
    EXPECT_EQ(row_text(typed, 24, 17, 76), sixty);
    EXPECT_EQ(typed.cursor_column(), 77);
}

TEST_F(Search, TypedControlCharactersStayInTheField) {
    load({"a\nb"});
    // #10 types the line feed character. It must fill one cell of the field, so after three
    // characters the cursor is at 17 + 3 = 20, still on row 24, and the character must also match
    // in the document.
    search("a #10 b Enter Space Esc");
    const ScreenModel& typed = at_key(3);
    EXPECT_EQ(row_text(typed, 24, 17, 19), "a\nb");
    EXPECT_EQ(typed.cursor_row(), 24);
    EXPECT_EQ(typed.cursor_column(), 20);
    EXPECT_EQ(status_count(at_key(4)), "    1");
}

// The attribute is bg * 16 plus 14, or plus 12 when the text itself is 14: text 7 on 1 gives 0x1E,
// text 14 on 1 gives 0x1C.
struct HighlightCase {
    int fg, bg, attr;
};

class SearchHighlight : public Search, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(SearchHighlight, IsYellowOnTheTextBackgroundOrLightRedOnYellowText) {
    load({"find me"});
    viewer_state.text_fg = static_cast<std::uint8_t>(GetParam().fg);
    viewer_state.text_bg = static_cast<std::uint8_t>(GetParam().bg);
    search("\"me\" Enter Esc");
    const ScreenModel& s = final_screen();
    EXPECT_EQ(s.attr_at(6, 2), GetParam().attr);
    EXPECT_EQ(s.attr_at(5, 2), GetParam().bg << 4 | GetParam().fg);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchHighlight,
                         ::testing::Values(HighlightCase{7, 0, 0x0E}, HighlightCase{7, 1, 0x1E},
                                           HighlightCase{14, 1, 0x1C}, HighlightCase{14, 0, 0x0C}),
                         zeph::testing::named_by([](const HighlightCase& c) {
                             return "text " + std::to_string(c.fg) + " on " + std::to_string(c.bg);
                         }));

// A line of 200 characters is searched whole: a word on its third row is found and lit there,
// and so is one that goes on from its first row to its second.
TEST_F(Search, AWordIsFoundAnywhereInALongLine) {
    // The first row holds 79 characters and each later one 78 behind the mark. Index 185 is 28
    // into the third row, which starts at 157, so "farword" begins at column 30. "wordwrap" at 75
    // has four letters on the first row, columns 76-79, and four on the second, columns 2-5.
    std::string line(200, '.');
    line.replace(185, 7, "farword");
    line.replace(75, 8, "wordwrap");
    load({"first", line, "last"});
    search("\"farword\" Enter Esc");
    const ScreenModel& far = at_key(8);  // at Esc
    EXPECT_EQ(status_count(far), "    1");
    EXPECT_EQ(far.char_at(1, 5), 26);  // the line's third row
    EXPECT_EQ(row_text(far, 5, 30, 36), "farword");
    for (int col = 29; col <= 37; ++col)
        EXPECT_EQ(far.attr_at(col, 5), col >= 30 && col <= 36 ? 0x0E : 0x07) << col;

    search("\"wordwrap\" Enter Esc");
    const ScreenModel& across = at_key(9);
    EXPECT_EQ(row_text(across, 3, 76, 79) + row_text(across, 4, 2, 5), "wordwrap");
    for (int col : {76, 79}) EXPECT_EQ(across.attr_at(col, 3), 0x0E) << col;
    for (int col : {2, 5}) EXPECT_EQ(across.attr_at(col, 4), 0x0E) << col;
    EXPECT_EQ(across.attr_at(1, 4), 0x07);  // the mark is not part of the line
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
    // The brace comes right after z in ASCII and catches a range check that is one too wide; the
    // bytes above 0x7F must come back as they are.
    EXPECT_EQ(upper_case("abz AZ 09 \x81\xe1{"), "ABZ AZ 09 \x81\xe1{");
}

}  // namespace
}  // namespace zeph::testing
