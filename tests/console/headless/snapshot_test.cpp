/*
 * Checks the two text forms of a ScreenModel, the full snapshot and the trimmed final rows.
 */
#include "console/headless/private/snapshot.h"

#include <gtest/gtest.h>

#include "console/final_rows.h"

namespace zeph {
namespace {

TEST(Snapshot, HasGlyphsCursorAndAttributes) {
    ScreenModel s;
    s.putcell(0, 0xC9, 0x1E);  // the double-line corner
    // Offsets count bytes, two to a cell: 2 is the second cell of the first row.
    s.putcell(2, 1, 0x07);
    s.gotoxy(5, 3);
    s.set_cursor_shape(0);
    std::string text = format_snapshot(s, 7);
    EXPECT_EQ(text.rfind("--- screen 7 ---\n\u2554\u263A   ", 0), 0u);
    EXPECT_NE(text.find("\ncursor 5 3 0\n1E07070707"), std::string::npos);
    // Title, 25 glyph rows, cursor line, 25 attribute rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 25 + 1 + 25);
}

TEST(Snapshot, FinalRowsKeepInnerBlankRowsOnly) {
    ScreenModel s;
    s.putcell(ScreenModel::offset(1, 2), 'a', 7);
    s.putcell(ScreenModel::offset(3, 4), 'b', 7);
    EXPECT_EQ(final_rows(s), "\na\n\n  b\n");
}

}  // namespace
}  // namespace zeph
