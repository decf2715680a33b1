/*
 * Checks which part of the 80x25 PC screen a terminal of another size shows, and the notice
 * describing a cut. Each table row becomes a ScreenModel with one text cell per text row and frame
 * cells below, and choose_view's answer for it is compared with the expected view. The notice is
 * tested apart, on views written by hand.
 */
#include "console/terminal/private/screen_view.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

struct ViewCase {
    const char* name;
    CellSize size;
    int last_text_row;  // rows 1 .. this hold text
    int cursor_shape;   // 0: hidden
    int cursor_col, cursor_row;
    // Left column, top row, columns, rows, counted from 1: {1, 5, 80, 20} is rows 5-24.
    ScreenView view;
};

ScreenModel screen_of(const ViewCase& c) {
    ScreenModel s;
    for (int row = 1; row <= c.last_text_row; ++row) s.putcell(ScreenModel::offset(2, row), 'x', 7);
    // Frames are no text: box lines and blocks under the text rows.
    for (int row = c.last_text_row + 1; row <= ScreenModel::kRows; ++row)
        s.putcell(ScreenModel::offset(3, row), row % 2 ? 0xCD : 0xDC, 7);
    // Placed even when hidden, so a case can show that a hidden cursor's position is ignored.
    s.gotoxy(c.cursor_col, c.cursor_row);
    s.set_cursor_shape(c.cursor_shape);
    return s;
}

class ViewTable : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewTable, ShowsThePartThatMatters) {
    const ViewCase& c = GetParam();
    EXPECT_EQ(choose_view(screen_of(c), c.size), c.view) << c.name;
}

// A cursor on row 22 in 20 rows puts the top at 22 - 20 + 1 = 3.
const ViewCase kViews[] = {
    {"80x25: all", {80, 25}, 25, 2, 1, 1, {1, 1, 80, 25}},
    {"larger: all at the top-left", {120, 40}, 25, 2, 1, 1, {1, 1, 80, 25}},
    {"80x24, only a frame on row 25: rows 1-24", {80, 24}, 24, 0, 1, 1, {1, 1, 80, 24}},
    {"80x24, text on row 25: the top row goes", {80, 24}, 25, 0, 1, 1, {1, 2, 80, 24}},
    {"80x20: up to the last text row", {80, 20}, 24, 0, 1, 1, {1, 5, 80, 20}},
    {"80x20: the cursor above stays in view", {80, 20}, 24, 2, 5, 3, {1, 3, 80, 20}},
    {"80x20: a hidden cursor does not count", {80, 20}, 24, 0, 5, 3, {1, 5, 80, 20}},
    {"80x20: the cursor below the text", {80, 20}, 10, 2, 1, 22, {1, 3, 80, 20}},
    {"a blank screen: from the top", {80, 24}, 0, 0, 1, 1, {1, 1, 80, 24}},
    {"60 columns: the left part", {60, 25}, 25, 0, 70, 1, {1, 1, 60, 25}},
    {"60 columns: the cursor's column in view", {60, 20}, 20, 2, 70, 4, {11, 1, 60, 20}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ViewTable, ::testing::ValuesIn(kViews));

TEST(ScreenView, NoticeNamesWhatIsShown) {
    EXPECT_EQ(cut_notice({1, 1, 80, 25}), "");
    // The ends are inclusive: 2 + 20 - 1 = 21 and 11 + 60 - 1 = 70.
    EXPECT_EQ(cut_notice({11, 2, 60, 20}),
              "screen cut to 60x20: rows 2-21, columns 11-70 of 80x25");
}

}  // namespace
}  // namespace zeph
