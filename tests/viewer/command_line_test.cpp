/*
 * Drives the viewer's start-up from its parameters to its exit status, on a headless run with
 * scripted keys and a simulated clock. The cases about messages go through start_viewer, which
 * runs viewer_main whole, and compare the output byte for byte with the strings below. The path
 * length and colour cases call parse_command_line alone, then read what it left in the global
 * viewer_state. The two Startup cases hold the HeadlessRun themselves, because they also inspect
 * the screen.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/conio.h"
#include "tests/support/case_name.h"
#include "tests/support/headless_run.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"
#include "viewer/startup.h"

namespace viewer {
namespace {

using zeph::testing::HeadlessRun;
using zeph::testing::TempDir;

// The help screen as it reaches standard output: lines 1-24, the pause, the rest.
const std::string help_before_pause =
    "\n"
    "MIRAVEL.EXE Documentation Viewer v2.00b by Umberquill  08/24/93\n"
    "\n"
    "SYNTAX --\u25BA MIRAVEL <path/filename> <foreground color> <background color>\n"
    "\n"
    "Path/Filename - Up to 255 characters of the filename or full path\n"
    "\n"
    "Foreground Color               Background Color\n"
    "  0 - Black                      0 - Black\n"
    "  1 - Blue                       1 - Blue\n"
    "  2 - Green                      2 - Green\n"
    "  3 - Cyan                       3 - Cyan\n"
    "  4 - Red                        4 - Red\n"
    "  5 - Magenta                    5 - Magenta\n"
    "  6 - Brown                      6 - Brown\n"
    "  7 - Grey                       7 - Grey\n"
    "  8 - Dark Grey\n"
    "  9 - Light Blue                 Program defaults to light grey text on black\n"
    " 10 - Light Green                background if colors are not specified\n"
    " 11 - Light Cyan                 on the command line\n"
    " 12 - Light Red\n"
    " 13 - Light Magenta\n"
    " 14 - Yellow\n"
    " 15 - White\n";
const std::string help_after_pause =
    "\n"
    "Examples: miravel ex.lef      - Views EX.LEF using default colors\n"
    "          miravel ex.lef 4    - Views ex.LEF using red on black\n"
    "          miravel ex.lef 14 1 - Views EX.LEF using yellow on blue\n"
    "          miravel             - Shows this help screen\n"
    "          miravel/?           - Shows this help screen\n";
// Joined while the globals are initialised, which follows their order in the file, so this has to
// stay below its two halves.
const std::string help = help_before_pause + help_after_pause;
const std::string too_many = "\nError: Too many parameters!\n\n";
const std::string bad_path = "\nError: Bad filename or path\n";

struct Outcome {
    int status;
    std::string output;
    std::uint64_t clock_ms;
};

// A new HeadlessRun for each call keeps screen, output and clock of one start out of the next. An
// empty `params` is the program called with nothing after its name.
Outcome start_viewer(const std::vector<std::string>& params, const std::string& keys) {
    HeadlessRun run(keys);
    int status = run.run([&] { viewer_main(params); });
    return {status, run.output(), run.clock().now_ms()};
}

TEST(HelpScreen, NoParameterShowsItAndEndsWith1) {
    Outcome o = start_viewer({}, "Enter");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.output, help);
}

TEST(HelpScreen, WaitsForAKeyAfterTheColourTable) {
    // Without a key the program stops in the pause: only the first 24 lines are out.
    Outcome o = start_viewer({}, "");
    // Status 3 comes from the script running out of keys; the viewer's own endings in these tests
    // are 0, 1 and 255.
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.output, help_before_pause);
}

TEST(HelpScreen, CtrlBreakInThePauseEndsWith255) {
    // Typed while the program waits; one typed before would stop the first line already.
    Outcome o = start_viewer({}, "@10 CtrlBreak");
    EXPECT_EQ(o.status, 255);
    EXPECT_EQ(o.output, help_before_pause + "^C\n");
}

TEST(CommandLine, TooManyParametersWaitTwoSecondsBeforeTheHelp) {
    Outcome o = start_viewer({"a", "b", "c", "d"}, "Enter");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.output, too_many + help);
    // Exactly 2,000 ms: the waiting Enter does not shorten the pause, it only answers the one
    // inside the help.
    EXPECT_EQ(o.clock_ms, 2000u);
}

TEST(CommandLine, CtrlBreakInTheTwoSecondPauseEndsWith255) {
    Outcome o = start_viewer({"a", "b", "c", "d"}, "@700 CtrlBreak");
    EXPECT_EQ(o.status, 255);
    // Spelled out instead of using too_many, whose last newline is written only after the pause
    // that the break cuts off.
    EXPECT_EQ(o.output, "\nError: Too many parameters!\n^C\n");
    EXPECT_EQ(o.clock_ms, 700u);
}

// A case's parameters as words of its name, an empty one as "empty".
std::string joined(const std::vector<std::string>& params) {
    std::string words;
    // Testing `words` for emptiness finds the first parameter only because an empty one is written
    // as a word: {"", "$"} gives "empty and $".
    for (const auto& p : params)
        words += (words.empty() ? "" : " and ") + (p.empty() ? "empty" : p);
    return words;
}

struct HelpCase {
    std::vector<std::string> params;
    std::string expected;
};

class HelpRequest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpRequest, ShowsTheHelp) {
    Outcome o = start_viewer(GetParam().params, "Enter");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.output, GetParam().expected);
}

// The first parameter alone asks for help, whatever follows it. Four parameters are still too
// many, so that message comes before the help even when the first is "?".
INSTANTIATE_TEST_SUITE_P(
    Spellings, HelpRequest,
    ::testing::Values(HelpCase{{"?"}, help}, HelpCase{{"/?"}, help}, HelpCase{{"?", "14"}, help},
                      HelpCase{{"/?", "14", "1"}, help},
                      HelpCase{{"?", "1", "2", "3"}, too_many + help}),
    zeph::testing::named_by([](const HelpCase& c) { return joined(c.params); }));

TEST(CommandLine, OtherSpellingsAreTakenAsPaths) {
    for (const char* p : {"-?", "/h", "??"}) {
        // No keys are scripted: a bad path must end the program without a pause, or the status
        // would be 3.
        Outcome o = start_viewer({p}, "");
        EXPECT_EQ(o.status, 1) << p;
        EXPECT_EQ(o.output, bad_path) << p;
    }
}

TEST(CommandLine, AMissingFileOrADirectoryIsABadPath) {
    TempDir dir;
    // The empty string is a parameter that was given, so it counts as a bad path and does not
    // bring up the help.
    for (const std::string& p : {dir.path() + "/missing.txt", dir.path(), std::string("")}) {
        Outcome o = start_viewer({p, "14"}, "");
        EXPECT_EQ(o.status, 1) << p;
        EXPECT_EQ(o.output, bad_path) << p;
    }
}

TEST(CommandLine, OnlyTheFirst255CharactersOfThePathCount) {
    TempDir dir;
    // Fills the path to 255 characters with the separator counted: a directory of 20 leaves 234
    // for the name.
    std::string name(255 - dir.path().size() - 1, 'n');
    std::string path = dir.write(name, "text\r\n");
    ASSERT_EQ(path.size(), 255u);
    HeadlessRun run("");
    // Only the file with the cut name exists, so status 0 shows that the surplus is dropped before
    // the file is looked for.
    int status = run.run([&] { parse_command_line({path + "-more-than-counts"}); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(viewer_state.document_path), path);
}

struct ColourCase {
    std::vector<std::string> colours;
    int fg, bg;
};

class Colours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colours, AreReadOrFallBackToTheDefaults) {
    TempDir dir;
    // The file has to exist, since a bad path ends the run with status 1.
    std::vector<std::string> params{dir.write("ex.lef", "x\r\n")};
    for (const auto& c : GetParam().colours) params.push_back(c);
    HeadlessRun run("");
    EXPECT_EQ(run.run([&] { parse_command_line(params); }), 0);
    EXPECT_EQ(viewer_state.text_fg, GetParam().fg);
    EXPECT_EQ(viewer_state.text_bg, GetParam().bg);
}

// Foregrounds run from 0 to 15 and backgrounds from 0 to 7, and each falls back on its own, to 7
// and 0: "x" with "1" gives 7 on 1. A "$" starts a hexadecimal number in either case, so "$e" is
// 14. Leading blanks and a plus sign are accepted, but anything after the digits, even a blank,
// spoils the number.
INSTANTIATE_TEST_SUITE_P(
    Parameters, Colours,
    ::testing::Values(ColourCase{{}, 7, 0}, ColourCase{{"4"}, 4, 0}, ColourCase{{"14", "1"}, 14, 1},
                      ColourCase{{"16"}, 7, 0}, ColourCase{{"300", "9"}, 7, 0},
                      ColourCase{{"x", "1"}, 7, 1}, ColourCase{{"$E"}, 14, 0},
                      ColourCase{{"$e", "$7"}, 14, 7}, ColourCase{{"  +3", "-0"}, 3, 0},
                      ColourCase{{"-1", "8"}, 7, 0}, ColourCase{{"", "$"}, 7, 0},
                      ColourCase{{"1x", "2 "}, 7, 0}, ColourCase{{"$G"}, 7, 0},
                      ColourCase{{"99999999999999999999", "1"}, 7, 1}),
    zeph::testing::named_by([](const ColourCase& c) {
        // With no colours joined returns an empty string, so "none" keeps that case's name
        // readable.
        return "colours " + (c.colours.empty() ? std::string("none") : joined(c.colours));
    }));

TEST(CommandLine, ABadPathWithBadColoursShowsOnlyThePathMessage) {
    Outcome o = start_viewer({"/no/such/file", "x", "y"}, "");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.output, bad_path);
}

TEST(Startup, TakesTheAttributeUnderTheCursorWithoutBlink) {
    TempDir dir;
    std::string doc = dir.write("doc.txt", "");
    HeadlessRun run("Esc");
    // The cell under the cursor as an earlier program left it: blinking yellow on blue.
    run.screen().putcell(zeph::ScreenModel::offset(5, 3), 'x', 0x9E);
    // Must name the same cell as the putcell above, or the viewer would pick up another cell's
    // attribute.
    run.screen().gotoxy(5, 3);
    // Row 22 keeps the clearing of the whole screen in that attribute while viewing.
    int row_22_attr = -1;
    // Sampled as the viewer takes its key, because leaving clears the screen again. The starting
    // -1 matches no attribute, so the test fails if this is never called.
    run.display().on_key_taken([&] { row_22_attr = run.screen().attr_at(80, 22); });
    EXPECT_EQ(run.run([&] { viewer_main({doc}); }), 0);
    // 0x9E without the blink bit 0x80 is 0x1E, yellow on blue.
    EXPECT_EQ(row_22_attr, 0x1E);
}

TEST(Startup, EscLeavesTheCreditsAndEndsWith0) {
    TempDir dir;
    std::string doc = dir.write("doc.txt", zeph::testing::numbered_lines(30));
    HeadlessRun run("PgDn Esc");
    int status = run.run([&] { viewer_main({doc, "14", "1"}); });
    EXPECT_EQ(status, 0);
    const auto& s = run.screen();
    EXPECT_EQ(zeph::testing::row_text(s, 1, 1, 19), "Coded by Umberquill");
    EXPECT_EQ(zeph::testing::row_text(s, 2, 1, 16), "Doc. Viewer 1993");
    EXPECT_EQ(zeph::testing::row_text(s, 3, 1, 13), "Version 2.00b");
    EXPECT_EQ(zeph::testing::row_text(s, 4, 1, 27), "Last Compilation : 08/24/93");
    // The viewer ran in yellow on blue, so 0x07 in every cell shows that leaving puts the whole
    // screen back to light grey on black. ASSERT stops at the first wrong cell instead of
    // reporting up to 2,000.
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            ASSERT_EQ(s.attr_at(col, row), 0x07) << col << "," << row;
    EXPECT_EQ(s.cursor_shape(), 2);
    EXPECT_EQ(s.cursor_column(), 1);
    // Four credit lines from row 1, each ended by a newline, leave the cursor on row 5.
    EXPECT_EQ(s.cursor_row(), 5);
    EXPECT_EQ(viewer_state.line_count, 30);
    EXPECT_EQ(viewer_state.lines, nullptr);  // released
    // The pages viewed go to the screen only; standard output gets just the credits.
    EXPECT_EQ(
        run.output(),
        "Coded by Umberquill\nDoc. Viewer 1993\nVersion 2.00b\nLast Compilation : 08/24/93\n");
}

}  // namespace
}  // namespace viewer
