// The viewer on screens of other heights than 25 rows: the same screens, the page as tall as
// the rows allow, the bars on the last three rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"
#include "viewer/line_store.h"
#include "viewer/printing.h"
#include "viewer/view_loop.h"

namespace viewer {
namespace {

using zeph::ScreenModel;
using zeph::testing::HeadlessRun;
using zeph::testing::row_text;

// The screens as the viewer took each key of keys (Esc added), on a display of rows rows,
// viewing lines "Line 1" .. "Line 200", with a word to search for on lines 7 and 37 if asked.
std::vector<ScreenModel> screens_at(int rows, const std::string& keys, bool comets = false) {
    zeph::testing::TempDir dir;
    std::string text = zeph::testing::numbered_lines(200);
    if (comets)
        for (const std::string line : {"\nLine 7\r", "\nLine 37\r"})
            text.insert(text.find(line) + line.size() - 1, " comet");
    load_document(dir.write("doc.txt", text).c_str());
    zeph::Settings settings;
    settings.rows = rows;
    HeadlessRun run(keys + " Esc", settings);
    std::vector<ScreenModel> shots;
    run.display().on_key_taken([&] { shots.push_back(run.screen()); });
    EXPECT_EQ(run.run([] {
        open_printer_stream();
        view_loop(viewer_state);
    }),
              0);
    release_lines(viewer_state.lines, viewer_state.line_count);
    return shots;
}

std::string trimmed(const ScreenModel& s, int row) {
    std::string t = row_text(s, row);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// Rows from..to of a equal b's rows from + shift .., characters and attributes.
void expect_rows(const ScreenModel& a, int from, int to, const ScreenModel& b, int shift,
                 const std::string& what) {
    for (int row = from; row <= to; ++row)
        for (int col = 1; col <= 80; ++col) {
            ASSERT_EQ(a.char_at(col, row), b.char_at(col, row + shift))
                << what << ": row " << row << " column " << col;
            ASSERT_EQ(a.attr_at(col, row), b.attr_at(col, row + shift))
                << what << ": row " << row << " column " << col;
        }
}

class ScreenRows : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Heights, ScreenRows, ::testing::Values(20, 24, 40, 60),
                         [](const auto& info) { return std::to_string(info.param) + "_rows"; });

TEST_P(ScreenRows, ThePageFillsTheRowsAndPgDnMovesByIt) {
    const int rows = GetParam(), page = rows - 5;
    // The first screen, then after PgDn, Down and Up.
    auto shots = screens_at(rows, "PgDn Down Up");
    auto base = screens_at(25, "PgDn Down Up");
    ASSERT_EQ(shots.size(), 4u);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const ScreenModel& s = shots[i];
        ASSERT_EQ(s.rows(), rows);
        const int bottom = page * (i == 0 ? 1 : 2) + (i == 2 ? 1 : 0);
        for (int row = 2; row <= rows - 4; ++row)
            EXPECT_EQ(trimmed(s, row), "Line " + std::to_string(bottom - page + row - 1))
                << "screen " << i << " row " << row;
        EXPECT_EQ(trimmed(s, rows - 3), "") << "screen " << i;
        char figures[8];
        std::snprintf(figures, sizeof figures, "%4d", bottom);
        EXPECT_EQ(row_text(s, rows - 1, 61, 64), figures) << "screen " << i;
        EXPECT_EQ(row_text(s, rows - 1, 72, 75), " 200") << "screen " << i;
        // The key bar and the status bar's frame as on 25 rows.
        expect_rows(s, 1, 1, base[i], 0, "key bar");
        expect_rows(s, rows - 2, rows - 2, base[i], 25 - rows, "status bar's top");
        expect_rows(s, rows, rows, base[i], 25 - rows, "status bar's bottom");
    }
}

TEST_P(ScreenRows, TheBarsTakeTheStatusBarsRows) {
    const int rows = GetParam();
    // The search field, the first find, the total, "String not found", the colours bar.
    const std::string keys = "F2 \"comet\" Enter Space Space Esc F2 \"nowhere\" Enter Space F4 Esc";
    auto shots = screens_at(rows, keys, true);
    auto base = screens_at(25, keys, true);
    ASSERT_EQ(shots.size(), base.size());
    // The screens as Enter found the search field, the Spaces the two finds, Esc the total,
    // Space "String not found" and Esc the colours bar.
    for (std::size_t i : {6u, 7u, 8u, 9u, 19u, 21u}) {
        ASSERT_LT(i, shots.size());
        expect_rows(shots[i], rows - 2, rows, base[i], 25 - rows, "key " + std::to_string(i));
    }
    EXPECT_NE(row_text(shots[19], rows - 1).find("String not found..."), std::string::npos);
    EXPECT_NE(row_text(shots[21], rows - 1).find("Change Foreground Color"), std::string::npos);
}

TEST_P(ScreenRows, TheSearchOptionsPanelIsWhole) {
    const int rows = GetParam();
    auto shots = screens_at(rows, "F3 Down Space Esc");
    auto base = screens_at(25, "F3 Down Space Esc");
    ASSERT_EQ(shots.size(), 5u);
    // From 23 rows on, as on 25 below the key bar; on 20, from the top without its title box.
    for (std::size_t i : {1u, 2u, 3u}) {
        if (rows >= 23) {
            expect_rows(shots[i], 1, 23, base[i], 0, "options");
        } else {
            expect_rows(shots[i], 1, 18, base[i], 5, "options");
        }
    }
}

}  // namespace
}  // namespace viewer
