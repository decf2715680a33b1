#include "viewer/view_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/headless_run.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"
#include "viewer/line_store.h"
#include "viewer/printing.h"
#include "viewer/status_line.h"

namespace viewer {
namespace {

using zeph::ScreenModel;
using zeph::testing::HeadlessRun;
using zeph::testing::numbered_lines;
using zeph::testing::row_text;

struct View {
    int status;
    ScreenModel screen;
};

// Views a document of numbered lines with the keys, then Esc; gives the screen as Esc found it.
View run_view(int lines, const std::string& keys, int fg = 7, int bg = 0) {
    zeph::testing::TempDir dir;
    load_document(dir.write("doc.txt", numbered_lines(lines)).c_str());
    viewer_state.text_fg = static_cast<std::uint8_t>(fg);
    viewer_state.text_bg = static_cast<std::uint8_t>(bg);
    HeadlessRun run(keys + " Esc");
    int status = run.run([] {
        open_printer_stream();
        view_loop(viewer_state);
    });
    release_lines(viewer_state.lines, viewer_state.line_count);
    return {status, run.screen()};
}

std::string trimmed_row(const ScreenModel& s, int row) {
    std::string t = row_text(s, row);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// Lines first..bottom on rows 2.., blank rows below, all in the text colours.
void expect_page(const ScreenModel& s, int first, int bottom, unsigned char attr) {
    for (int row = 2; row <= 21; ++row) {
        int n = first + row - 2;
        std::string want = n <= bottom ? "Line " + std::to_string(n) : "";
        EXPECT_EQ(trimmed_row(s, row), want) << "row " << row;
        for (int col = 1; col <= 80; ++col)
            ASSERT_EQ(s.attr_at(col, row), attr) << "row " << row << " column " << col;
    }
}

// The values on row 24, magenta on black, and the bar: cells of 219 blue, then blanks.
void expect_status(const ScreenModel& s, int percent, int bottom, int count, int cells) {
    char want[8];
    std::snprintf(want, sizeof want, "%3d", percent);
    EXPECT_EQ(row_text(s, 24, 44, 46), want);
    std::snprintf(want, sizeof want, "%4d", bottom);
    EXPECT_EQ(row_text(s, 24, 61, 64), want);
    std::snprintf(want, sizeof want, "%4d", count);
    EXPECT_EQ(row_text(s, 24, 72, 75), want);
    for (int col : {44, 45, 46, 61, 62, 63, 64, 72, 73, 74, 75})
        EXPECT_EQ(s.attr_at(col, 24), 0x05);
    for (int i = 0; i < 20; ++i) {
        int col = 19 + i;
        if (i < cells) {
            EXPECT_EQ(s.char_at(col, 24), 219) << "bar cell " << col;
            EXPECT_EQ(s.attr_at(col, 24), 0x01) << "bar cell " << col;
        } else {
            EXPECT_EQ(s.char_at(col, 24), ' ') << "bar cell " << col;
            EXPECT_EQ(s.attr_at(col, 24) & 0xF0, 0x00) << "bar cell " << col;
        }
    }
}

struct MoveCase {
    int lines;
    const char* keys;
    int first, bottom, percent, cells;
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, ShowThePageAndTheStatus) {
    const MoveCase& c = GetParam();
    View v = run_view(c.lines, c.keys);
    EXPECT_EQ(v.status, 0);
    expect_page(v.screen, c.first, c.bottom, 0x07);
    expect_status(v.screen, c.percent, c.bottom, c.lines, c.cells);
    EXPECT_EQ(row_text(v.screen, 1, 7, 8), "F1");
    EXPECT_EQ(row_text(v.screen, 24, 4, 15), "Percent Read");
    EXPECT_EQ(v.screen.cursor_shape(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Moves,
    ::testing::Values(
        // A page or less: every movement key does nothing.
        MoveCase{10, "", 1, 10, 100, 20}, MoveCase{10, "Down Right PgDn End", 1, 10, 100, 20},
        MoveCase{10, "Up Left PgUp Home", 1, 10, 100, 20}, MoveCase{20, "", 1, 20, 100, 20},
        MoveCase{20, "Down PgDn End Up PgUp Home", 1, 20, 100, 20}, MoveCase{8, "", 1, 8, 100, 20},
        MoveCase{1, "Down", 1, 1, 100, 20},
        // One line more than a page.
        MoveCase{21, "Down", 2, 21, 100, 20}, MoveCase{21, "Down Up", 1, 20, 95, 19},
        MoveCase{21, "Down Down", 2, 21, 100, 20},
        // Pages through 100 lines.
        MoveCase{100, "", 1, 20, 20, 4}, MoveCase{100, "PgDn", 21, 40, 40, 8},
        MoveCase{100, "PgDn PgDn", 41, 60, 60, 12}, MoveCase{100, "PgDn PgDn PgDn", 61, 80, 80, 16},
        MoveCase{100, "PgDn PgDn PgDn PgDn", 81, 100, 100, 20},
        MoveCase{100, "PgDn PgDn PgDn PgDn PgDn", 81, 100, 100, 20},
        MoveCase{100, "End", 81, 100, 100, 20}, MoveCase{100, "End PgUp", 61, 80, 80, 16},
        MoveCase{100, "End Home", 1, 20, 20, 4}, MoveCase{100, "End Up", 80, 99, 99, 19},
        MoveCase{100, "Home PgUp Up Left", 1, 20, 20, 4},
        MoveCase{100, "End PgDn Down Right", 81, 100, 100, 20},
        MoveCase{100, "Down Down Down", 4, 23, 23, 4},
        // Left acts as Up, Right as Down.
        MoveCase{100, "Right", 2, 21, 21, 4}, MoveCase{100, "Right Right Left", 2, 21, 21, 4},
        // The last page and the first page are always full.
        MoveCase{95, "PgDn PgDn PgDn", 61, 80, 84, 16},
        MoveCase{95, "PgDn PgDn PgDn PgDn", 76, 95, 100, 20},
        MoveCase{95, "PgDn Up Up Up Up Up", 16, 35, 37, 7},
        MoveCase{95, "PgDn Up Up Up Up Up PgUp", 1, 20, 21, 4},
        // The first page's share of longer documents.
        MoveCase{200, "", 1, 20, 10, 2}, MoveCase{40, "", 1, 20, 50, 10}),
    zeph::testing::named_by([](const MoveCase& c) {
        return std::to_string(c.lines) + " lines " + (*c.keys ? c.keys : "no keys");
    }));

TEST(ViewLoop, PageTextIsInTheTextColours) {
    View v = run_view(30, "PgDn Up", 14, 1);
    expect_page(v.screen, 10, 29, 0x1E);
    expect_status(v.screen, 97, 29, 30, 19);
}

TEST(ViewLoop, KeysThatDoNotApplyChangeNothing) {
    View plain = run_view(100, "PgDn");
    View ignored = run_view(100, "PgDn a Enter Tab CtrlBreak Space #200 F5 F10 Ins Del");
    EXPECT_EQ(ignored.status, 0);
    EXPECT_EQ(ignored.screen.bytes(), plain.screen.bytes());
}

TEST(ViewLoop, FunctionKeysRedrawTheScreenAtTheSamePlace) {
    View plain = run_view(100, "PgDn PgDn Down");
    // Printing reads the keys typed ahead: the next ones come once it is done.
    View after = run_view(100, "PgDn PgDn Down F1 @1000 F2 Esc F3 Esc F4 Esc");
    // Row 22 is not the viewer's: it stays blank in the colours of the last whole-screen clear.
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            EXPECT_EQ(after.screen.char_at(col, row), plain.screen.char_at(col, row)) << row;
            if (row == 22) continue;
            EXPECT_EQ(after.screen.attr_at(col, row), plain.screen.attr_at(col, row));
        }
    }
    EXPECT_EQ(trimmed_row(after.screen, 22), "");
}

TEST(ViewLoop, AnEmptyDocumentShowsAnEmptyPage) {
    View v = run_view(0, "PgDn Down End Up Home PgUp");
    EXPECT_EQ(v.status, 0);
    expect_page(v.screen, 1, 0, 0x07);
    expect_status(v.screen, 0, 0, 0, 0);
}

// Whether F1-F4 open their function: F4 Up F10 is a colour change kept.
bool function_keys_act(int lines) {
    View v = run_view(lines, "F4 Up F10");
    EXPECT_EQ(v.status, 0);
    return viewer_state.text_fg == 8;
}

TEST(ViewLoop, FunctionKeysActAlsoInAnEmptyDocument) {
    EXPECT_TRUE(function_keys_act(3));
    EXPECT_TRUE(function_keys_act(0));
}

TEST(ViewLoop, AOneLineMoveScrollsThePageByOneRow) {
    zeph::testing::TempDir dir;
    load_document(dir.write("doc.txt", numbered_lines(50)).c_str());
    HeadlessRun run("Down Up Esc");
    std::vector<std::vector<ScreenModel::Scroll>> scrolls;
    run.display().on_key_taken([&] { scrolls.push_back(run.screen().take_scrolls()); });
    run.run([] { view_loop(viewer_state); });
    release_lines(viewer_state.lines, viewer_state.line_count);
    ASSERT_EQ(scrolls.size(), 3u);
    for (int key : {1, 2}) {
        ASSERT_EQ(scrolls[key].size(), 1u) << key;
        const auto& a = scrolls[key][0].area;
        EXPECT_EQ(a.top, 2);
        EXPECT_EQ(a.bottom, 21);
        EXPECT_EQ(scrolls[key][0].down, key == 2);
    }
}

TEST(ViewLoop, ThePageIsFullWhenTheDocumentIs) {
    // Viewed directly, with the state of an earlier view left behind.
    viewer_state.bottom_line = 77;
    viewer_state.moving_forward = true;
    View v = run_view(25, "");
    expect_page(v.screen, 1, 20, 0x07);
    expect_status(v.screen, 80, 20, 25, 16);
    EXPECT_TRUE(viewer_state.range_begin_to_end);
    EXPECT_EQ(viewer_state.search_from, 1);
    EXPECT_EQ(viewer_state.search_to, 25);
}

TEST(StatusLine, PercentIsRoundedHalvesUpwards) {
    const struct {
        int bottom, count, percent;
    } cases[] = {{20, 32, 63},  {45, 72, 63},  {20, 21, 95},      {20, 40, 50},
                 {23, 40, 58},  {20, 5000, 0}, {25, 5000, 1},     {30, 5000, 1},
                 {24, 5000, 0}, {0, 0, 0},     {5000, 5000, 100}, {1, 200, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(
            percent_read(static_cast<std::uint16_t>(c.bottom), static_cast<std::uint16_t>(c.count)),
            c.percent)
            << c.bottom << " of " << c.count;
}

// Against the rational value itself: percent p is right when p - 1/2 <= 100 b / n < p + 1/2,
// that is 2 n p - n <= 200 b < 2 n p + n, for every pair the viewer can meet.
TEST(StatusLine, PercentIsExactForEveryPairUpTo5000Lines) {
    long wrong = 0;
    for (long n = 1; n <= MAX_LINES; ++n) {
        for (long b = 0; b <= n; ++b) {
            long p = percent_read(static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(n));
            if (!(2 * n * p - n <= 200 * b && 200 * b < 2 * n * p + n)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace viewer
