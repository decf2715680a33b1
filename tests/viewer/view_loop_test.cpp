#include "viewer/view_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/active.h"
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

// Views a document with the keys, then Esc; gives the screen as Esc found it.
View run_view_of(const std::string& bytes, const std::string& keys, int fg = 7, int bg = 0) {
    zeph::testing::TempDir dir;
    load_document(dir.write("doc.txt", bytes).c_str());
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

View run_view(int lines, const std::string& keys, int fg = 7, int bg = 0) {
    return run_view_of(numbered_lines(lines), keys, fg, bg);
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
    // Up to four digits in four cells, five on into the field's last cell.
    int width = std::snprintf(want, sizeof want, "%4d", bottom);
    EXPECT_EQ(row_text(s, 24, 61, 60 + width), want);
    width = std::snprintf(want, sizeof want, "%4d", count);
    EXPECT_EQ(row_text(s, 24, 72, 71 + width), want);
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

// Lines "Line 1" .. "Line 30" with CR LF, line 5 of 200 characters ending in "end": four rows
// above it, its three rows (79 characters, then the mark and 78, then the mark and 43), and 25
// rows below, 32 rows in all.
std::string with_a_long_line() {
    std::string long_line = "Line 5 ";
    while (long_line.size() < 197) long_line += static_cast<char>('a' + long_line.size() % 26);
    long_line += "end";
    std::string text;
    for (int n = 1; n <= 30; ++n)
        text += (n == 5 ? long_line : "Line " + std::to_string(n)) + "\r\n";
    return text;
}

// The rows a long line takes: its first 79 characters, then the rest in 78 behind the mark.
TEST(ViewLoop, ALongLineGoesOnOnTheNextRowsBehindAMark) {
    const std::string text = with_a_long_line();
    const std::string line = text.substr(text.find("Line 5 "), 200);
    View v = run_view_of(text, "");
    EXPECT_EQ(row_text(v.screen, 6), line.substr(0, 79) + " ");
    EXPECT_EQ(v.screen.char_at(1, 7), 26);
    EXPECT_EQ(row_text(v.screen, 7, 2, 80), line.substr(79, 78) + " ");
    EXPECT_EQ(v.screen.char_at(1, 8), 26);
    EXPECT_EQ(trimmed_row(v.screen, 8).substr(1), line.substr(157));
    for (int col = 1; col <= 80; ++col) EXPECT_EQ(v.screen.attr_at(col, 7), 0x07);
    EXPECT_EQ(trimmed_row(v.screen, 9), "Line 6");
    EXPECT_EQ(trimmed_row(v.screen, 21), "Line 18");  // 20 rows hold 18 lines
    expect_status(v.screen, 60, 18, 30, 12);
}

struct RowCase {
    const char* keys;
    int top_row_line;  // the line on the page's first row (0: a row that goes on with line 5)
    int bottom, percent;
};

class RowMoves : public ::testing::TestWithParam<RowCase> {};

// The page moves by rows: a line's rows come one by one, a page is 20 rows, End the last row.
TEST_P(RowMoves, GoThroughTheRowsOfALongLine) {
    const RowCase& c = GetParam();
    View v = run_view_of(with_a_long_line(), c.keys);
    std::string top = trimmed_row(v.screen, 2);
    if (c.top_row_line == 0) {
        EXPECT_EQ(v.screen.char_at(1, 2), 26) << top;
    } else {
        EXPECT_EQ(top.substr(0, top.find(' ', 5)), "Line " + std::to_string(c.top_row_line));
    }
    char want[8];
    std::snprintf(want, sizeof want, "%4d", c.bottom);
    EXPECT_EQ(row_text(v.screen, 24, 61, 64), want);
    std::snprintf(want, sizeof want, "%3d", c.percent);
    EXPECT_EQ(row_text(v.screen, 24, 44, 46), want);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RowMoves,
    ::testing::Values(RowCase{"Down", 2, 19, 63}, RowCase{"Down Down Down Down", 5, 22, 73},
                      RowCase{"Down Down Down Down Down", 0, 23, 77},
                      RowCase{"Down Down Down Down Down Down", 0, 24, 80},
                      RowCase{"Down Down Down Down Down Down Down", 6, 25, 83},
                      RowCase{"Down Down Down Down Down Down Up", 0, 23, 77},
                      RowCase{"End", 11, 30, 100}, RowCase{"End PgUp", 1, 18, 60},
                      RowCase{"PgDn", 11, 30, 100}, RowCase{"End Home", 1, 18, 60}),
    zeph::testing::named_by([](const RowCase& c) { return std::string(c.keys); }));

// One line of 3000 characters: 39 rows. The percentage counts the rows of the line shown.
TEST(ViewLoop, ThePercentageCountsTheRowsOfALongLine) {
    View first = run_view_of(std::string(3000, 'x') + "\n", "");
    expect_status(first.screen, 51, 1, 1, 10);  // 20 rows of 39
    View last = run_view_of(std::string(3000, 'x') + "\n", "End");
    expect_status(last.screen, 100, 1, 1, 20);
    EXPECT_EQ(trimmed_row(last.screen, 21), "\x1a" + std::string(3000 - 79 - 37 * 78, 'x'));
}

// Text as man and nroff mark it for a printer: a character struck twice is bold, one struck
// over an underscore underlined.
std::string bold(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{c, '\b', c};
    return out;
}
std::string underlined(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{'_', '\b', c};
    return out;
}

// A man page saved with its formatting: bold in the text's bright colour, underline in the
// blue a monochrome adapter underlines, and a line of 79 columns whole on its row.
TEST(ViewLoop, AManPageShowsItsBoldAndUnderlineAndWholeLines) {
    const std::string full = "       " + bold("ls") + " [" + underlined("OPTION") + "]... [" +
                             underlined("FILE") + "]... " + bold(std::string(43, 'z')) + "!\n";
    const std::string page = "LS(1)            User Commands           LS(1)\n\n" + bold("NAME") +
                             "\n       ls - list directory contents\n\n" + bold("SYNOPSIS") + "\n" +
                             full + "after\n";
    View v = run_view_of(page, "");
    EXPECT_EQ(trimmed_row(v.screen, 4), "NAME");
    for (int col = 1; col <= 4; ++col) EXPECT_EQ(v.screen.attr_at(col, 4), 0x0F) << col;
    EXPECT_EQ(trimmed_row(v.screen, 5), "       ls - list directory contents");
    EXPECT_EQ(v.screen.attr_at(8, 5), 0x07);
    const std::string shown = "       ls [OPTION]... [FILE]... " + std::string(43, 'z') + "!";
    ASSERT_EQ(shown.size(), 76u);
    EXPECT_EQ(trimmed_row(v.screen, 8), shown);
    EXPECT_EQ(v.screen.attr_at(8, 8), 0x0F);       // l
    EXPECT_EQ(v.screen.attr_at(11, 8), 0x07);      // [
    EXPECT_EQ(v.screen.attr_at(12, 8), 0x01);      // O
    EXPECT_EQ(v.screen.attr_at(17, 8), 0x01);      // N
    EXPECT_EQ(v.screen.attr_at(18, 8), 0x07);      // ]
    EXPECT_EQ(v.screen.attr_at(75, 8), 0x0F);      // the last z
    EXPECT_EQ(trimmed_row(v.screen, 9), "after");  // no row went on with it
}

// Bold is the text colour's bright one; underline the blue, or light blue on blue.
TEST(ViewLoop, OverstrikesFollowTheTextColours) {
    const std::string page =
        bold("B") + underlined("U") + std::string{'_', '\b', 'X', '\b', 'X'} + "\n";
    const struct {
        int fg, bg, bold, underline, both;
    } cases[] = {{7, 0, 0x0F, 0x01, 0x09}, {14, 1, 0x1E, 0x19, 0x19}, {2, 4, 0x4A, 0x41, 0x49}};
    for (const auto& c : cases) {
        View v = run_view_of(page, "", c.fg, c.bg);
        EXPECT_EQ(trimmed_row(v.screen, 2), "BUX");
        EXPECT_EQ(v.screen.attr_at(1, 2), c.bold) << c.fg;
        EXPECT_EQ(v.screen.attr_at(2, 2), c.underline) << c.fg;
        EXPECT_EQ(v.screen.attr_at(3, 2), c.both) << c.fg;
    }
}

// In a DOS document a backspace is what the console makes of it: a step back.
TEST(ViewLoop, ADosDocumentKeepsItsBackspaces) {
    View v = run_view_of("ab\bc\r\n_\bX\r\n", "");
    EXPECT_EQ(trimmed_row(v.screen, 2), "ac");
    EXPECT_EQ(trimmed_row(v.screen, 3), "X");
    EXPECT_EQ(v.screen.attr_at(1, 3), 0x07);
}

// Waits, as the view does, until the document is read to its end.
void read_to_the_end() {
    while (!viewer_state.count_known) {
        wait_for_reading(10'000);
        refresh_document(viewer_state);
    }
}

// A file that shrinks while it is viewed ends where it now ends: End shows its last lines.
TEST(ViewLoop, AFileThatShrinksEndsWhereItNowEnds) {
    zeph::testing::TempDir dir;
    std::string path = dir.write("doc.txt", numbered_lines(100000));
    load_document(path.c_str());
    read_to_the_end();
    ASSERT_EQ(viewer_state.line_count, 100000);
    std::filesystem::resize_file(path, numbered_lines(10000).size());
    viewer_state.text_fg = 7;
    viewer_state.text_bg = 0;
    HeadlessRun run("End Esc");
    EXPECT_EQ(run.run([] { view_loop(viewer_state); }), 0);
    release_lines(viewer_state.lines, viewer_state.line_count);
    EXPECT_EQ(viewer_state.line_count, 10000);
    expect_page(run.screen(), 9981, 10000, 0x07);
    expect_status(run.screen(), 100, 10000, 10000, 20);
}

// The whole document decides its kind: a LF alone after the first part makes the page shown
// before a Linux one, its tab spaces to the next multiple of 8.
TEST(ViewLoop, APageIsShownAnewWhenTheRestChangesTheKind) {
    std::string text = "a\tb\r\n";
    while (text.size() < (3u << 20) / 2) text += "Line of the first part\r\n";
    text += "the first LF alone\n";
    View v = run_view_of(text, "@3000");
    EXPECT_EQ(trimmed_row(v.screen, 2), "a       b");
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

TEST(StatusLine, PercentAtARowCountsTheLinesBeforeAndTheRowsShown) {
    const struct {
        line_number line;
        std::int64_t row, rows;
        line_number count;
        int percent;
    } cases[] = {{1, 19, 39, 1, 51},
                 {1, 38, 39, 1, 100},
                 {20, 0, 1, 21, 95},
                 {5, 1, 3, 30, 16},
                 {0, 0, 1, 0, 0},
                 {1999999, 0, 1, 2000000, 100},
                 {1, 0, 1, 2000000, 0},
                 {20, 0, 1, 2000000, 0},
                 {10000, 0, 1, 2000000, 1},
                 {3, 0, 1000000000, 4, 50},
                 {3, 999999999, 1000000000, 4, 75}};
    for (const auto& c : cases)
        EXPECT_EQ(percent_at(c.line, c.row, c.rows, c.count), c.percent)
            << c.line << " row " << c.row << " of " << c.rows << ", " << c.count << " lines";
}

// Past six digits a figure is in thousands or millions, cut down; "+" while more may come.
TEST(StatusLine, FiguresFitTheirField) {
    const struct {
        line_number value;
        bool more;
        const char* text;
    } cases[] = {{0, false, "0"},           {5000, false, "5000"},
                 {99999, false, "99999"},   {999999, false, "999999"},
                 {1000000, false, "1000k"}, {1999999, false, "1999k"},
                 {0, true, "0+"},           {12345, true, "12345+"},
                 {123456, true, "123k+"},   {99999999, false, "99999k"},
                 {999999999, false, "999M"}};
    for (const auto& c : cases) EXPECT_EQ(figure_text(c.value, c.more, 6), c.text) << c.value;
}

// Four cells where the DOS program wrote them, five on to the field's end, six from its start;
// a shorter figure leaves none of a longer one.
TEST(StatusLine, AFigureGrowsOutOfItsFourCellsIntoTheField) {
    HeadlessRun run("");
    run.run([] {
        for (auto [value, want] : {std::pair<line_number, const char*>{42, "   42 "},
                                   {123456, "123456"},
                                   {12345, " 12345"},
                                   {7, "    7 "}}) {
            write_figure(72, 24, 4, value, false);
            EXPECT_EQ(
                zeph::testing::row_text(zeph::Active<zeph::Console>::get().screen(), 24, 71, 76),
                want)
                << value;
        }
    });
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
