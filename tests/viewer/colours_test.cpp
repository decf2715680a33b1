/*
 * Drives the viewer's colour dialog with scripted keys and checks both the colours left in
 * viewer_state and the screen as it stood when a given key was taken. The fixture loads a
 * document, runs the dialog and keeps the screens, so at_key(n) is the picture just before key n,
 * counted from 0, took effect. Colours are set before the run, since the dialog edits them in the
 * shared state.
 */
#include "viewer/colours.h"

#include <gtest/gtest.h>

#include "console/conio.h"
#include "tests/support/case_name.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/keys.h"
#include "viewer/search.h"

namespace zeph::testing {
namespace {

class Colours : public ViewerTest {
  protected:
    int dialog(const std::string& keys) {
        return run(keys, [] { colours_dialog(viewer_state); });
    }
    void start_with(int fg, int bg) {
        viewer_state.text_fg = static_cast<std::uint8_t>(fg);
        viewer_state.text_bg = static_cast<std::uint8_t>(bg);
    }
};

struct StepCase {
    int fg, bg;
    const char* key;
    int new_fg, new_bg;
};

class ColoursStep : public Colours, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ColoursStep, EachArrowStepsOneColourAndWrapsAtBothEnds) {
    const StepCase& c = GetParam();
    load_numbered(30);
    start_with(c.fg, c.bg);
    dialog(std::string(c.key) + " F10");
    EXPECT_EQ(viewer_state.text_fg, c.new_fg);
    EXPECT_EQ(viewer_state.text_bg, c.new_bg);
    // The preview at F10 already shows the new colours.
    EXPECT_EQ(at_key(1).attr_at(1, 2), c.new_bg << 4 | c.new_fg);
}

// Up and Down move the text colour through 0 to 15, Right and Left the background through 0 to 7.
// The first four cases wrap at an end, and some pass through equal text and background.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColoursStep,
    ::testing::Values(StepCase{15, 0, "Up", 0, 0}, StepCase{0, 0, "Down", 15, 0},
                      StepCase{7, 7, "Right", 7, 0}, StepCase{7, 0, "Left", 7, 7},
                      StepCase{7, 3, "Up", 8, 3}, StepCase{7, 3, "Down", 6, 3},
                      StepCase{7, 3, "Right", 7, 4}, StepCase{7, 3, "Left", 7, 2},
                      StepCase{0, 1, "Up", 1, 1}),
    zeph::testing::named_by([](const StepCase& c) {
        return std::string(c.key) + " from " + std::to_string(c.fg) + " on " + std::to_string(c.bg);
    }));  // equal colours

TEST_F(Colours, TheBarNamesTheKeysOverTheStatusBar) {
    load_numbered(30);
    dialog("Esc");
    EXPECT_EQ(row_text(at_key(0), 24, 68, 75), "F10 Save");
}

TEST_F(Colours, EscDropsTheChangesAndOtherKeysDoNotLeave) {
    load_numbered(30);
    start_with(7, 1);
    dialog("Up Up Right a Enter F1 F9 Esc");
    // All eight keys must be used up; if one of the others closed the dialog, the count would be
    // lower.
    EXPECT_EQ(keys_taken(), 8u);
    EXPECT_EQ(viewer_state.text_fg, 7);
    EXPECT_EQ(viewer_state.text_bg, 1);
    // Two Ups take 7 to 9 and Right takes 1 to 2, hence 0x29 when Esc, key 7, is taken. The state
    // checked above is back at 7 on 1.
    EXPECT_EQ(at_key(7).attr_at(1, 2), 0x29);  // the preview as it stood
}

TEST_F(Colours, ThePreviewOfAShortDocumentRecoloursItsRowsOnly) {
    load_numbered(8);
    // The screen is first cleared to 0x07, so a cell that the preview recolours to 0x08 stands out
    // from one it leaves alone. Eight lines from row 2 end at row 9.
    run("Up Esc", [] {
        window(1, 1, 80, 25);
        set_colours(7, 0);
        clrscr();
        colours_dialog(viewer_state);
    });
    const ScreenModel& s = at_key(1);
    for (int row = 2; row <= 9; ++row) EXPECT_EQ(s.attr_at(40, row), 0x08) << row;
    EXPECT_EQ(row_text(s, 9, 1, 6), "line 8");
    for (int row : {1, 10, 21, 22}) EXPECT_EQ(s.attr_at(40, row), 0x07) << row;
}

TEST_F(Colours, AnEmptyDocumentKeepsItsScreenWhileColoursChange) {
    load({});
    run("Up Right F10", [] { colours_dialog(viewer_state); });
    EXPECT_EQ(row_text(final_screen(), 24, 68, 75), "F10 Save");
    EXPECT_EQ(viewer_state.text_fg, 8);
    EXPECT_EQ(viewer_state.text_bg, 1);
}

TEST_F(Colours, AfterYellowTextIsSavedTheSearchHighlightIsLightRed) {
    load({"find me"});
    start_with(13, 1);
    run("Up F10 F2 \"me\" Enter Esc", [] {
        colours_dialog(viewer_state);
        // Takes F2 from the script, as the dialog ended at F10 and the search expects its text
        // next.
        read_key();  // the view loop's F2
        search_document(viewer_state);
    });
    EXPECT_EQ(viewer_state.text_fg, 14);
    // Column 6 is the "m" of the match: light red, 12, on blue, 1. Column 1 lies outside it and
    // keeps yellow, 14.
    EXPECT_EQ(final_screen().attr_at(6, 2), 0x1C);
    EXPECT_EQ(final_screen().attr_at(1, 2), 0x1E);
}

}  // namespace
}  // namespace zeph::testing
