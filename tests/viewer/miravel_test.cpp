// The built miravel run headless, as a script or a user's shell would run it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"

namespace viewer {
namespace {

using zeph::testing::RunResult;
using zeph::testing::TempDir;

RunResult miravel(const std::vector<std::string>& args, const std::string& keys,
                  const std::string& screen = "") {
    // Without a VGA the intro steps aside with its one line, and the viewer's keys stay its own.
    zeph::testing::ProgramRun run{
        "miravel", args, {"ZEPH_DISPLAY=headless", "ZEPH_VIDEO=ega", "ZEPH_KEYS=" + keys}};
    if (!screen.empty()) run.env.push_back("ZEPH_SCREEN=" + screen);
    // Standard output is a pipe, as in "miravel | cat".
    RunResult r = zeph::testing::run_program(run);
    const std::string intro_line = "This intro requires a VGA card\n";
    EXPECT_EQ(r.out.rfind(intro_line, 0), 0u) << r.out;
    if (r.out.starts_with(intro_line)) r.out.erase(0, intro_line.size());
    return r;
}

// The snapshots of a ZEPH_SCREEN file: each the 25 text rows, the cursor line, 25 attribute rows.
std::vector<std::vector<std::string>> snapshots(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> shots;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("--- screen", 0) == 0) {
            shots.emplace_back();
        } else if (!shots.empty()) {
            shots.back().push_back(line);
        }
    }
    return shots;
}

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST(Miravel, HelpGoesToStandardOutput) {
    RunResult r = miravel({}, "Enter");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("\nMIRAVEL.EXE Documentation Viewer v2.00b by Umberquill  08/24/93\n", 0),
              0u);
    EXPECT_NE(r.out.find("\nSYNTAX --\u25BA MIRAVEL <path/filename>"), std::string::npos);
    EXPECT_NE(r.out.find("\n 15 - White\n\nExamples: miravel ex.lef "), std::string::npos);
    EXPECT_TRUE(r.out.ends_with("\n          miravel/?           - Shows this help screen\n"))
        << r.out;
}

TEST(Miravel, ABadPathIsOneMessage) {
    RunResult r = miravel({"/no/such/place.lef", "14", "1"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nError: Bad filename or path\n");
}

TEST(Miravel, PagesThroughADocumentAndLeavesTheCredits) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", zeph::testing::numbered_lines(100));
    std::string screen = dir.path() + "/screen.txt";
    RunResult r = miravel({doc}, "PgDn PgDn Esc", screen);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        "Coded by Umberquill\nDoc. Viewer 1993\nVersion 2.00b\nLast Compilation : 08/24/93\n");

    auto shots = snapshots(screen);
    ASSERT_EQ(shots.size(), 4u);  // one per key, one at the end
    for (int page = 0; page < 3; ++page) {
        const auto& s = shots[page];
        ASSERT_EQ(s.size(), 51u);
        EXPECT_EQ(trimmed(s[0]),
                  "      F1 Print         F2 Search        F3 Search Options        F4 Colors");
        for (int row = 2; row <= 21; ++row)
            EXPECT_EQ(trimmed(s[row - 1]), "Line " + std::to_string(page * 20 + row - 1));
        int bottom = 20 * (page + 1);
        EXPECT_NE(s[23].find(std::to_string(bottom) + " \u2590 %"), std::string::npos) << s[23];
        EXPECT_NE(s[23].find("\u258C  100 \u2590"), std::string::npos) << s[23];
        EXPECT_EQ(s[25].back(), '0');  // hidden
        // Page rows grey on black, the function bar black on grey with red key names.
        EXPECT_EQ(s[26].substr(0, 16), "7070707070707474");
        std::string grey_row;
        for (int c = 0; c < 80; ++c) grey_row += "07";
        EXPECT_EQ(s[27], grey_row);
    }
    EXPECT_EQ(trimmed(shots[3][0]), "Coded by Umberquill");
    EXPECT_EQ(shots[3][25], "cursor 1 5 2");
}

std::string manual_path() {
    return std::string(ZEPH_SOURCE_DIR) + "/docs/MIRAVEL.LEF";
}

TEST(Manual, IsCp437TextWithCrLfLinesOfAtMost79Characters) {
    std::ifstream in(manual_path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.back(), '\x1a');
    bytes.pop_back();
    int lines = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " has no CR LF";
        std::string line = bytes.substr(at, end - at);
        EXPECT_LE(line.size(), 79u) << "line " << lines + 1;
        for (unsigned char c : line) EXPECT_GE(c, 32) << "line " << lines + 1;
        ++lines;
        at = end + 2;
    }
    EXPECT_GE(lines, 200);
    EXPECT_LT(lines, 5000);
}

TEST(Manual, OpensInTheViewerToItsLastPage) {
    TempDir dir;
    std::string screen = dir.path() + "/screen.txt";
    RunResult r = miravel({manual_path()}, "End Esc", screen);
    EXPECT_EQ(r.status, 0);
    auto shots = snapshots(screen);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NE(shots[1][23].find("\u258C 100 \u2590 %"), std::string::npos) << shots[1][23];
    EXPECT_NE(shots[1][20].find("End of the manual"), std::string::npos) << shots[1][20];
}

}  // namespace
}  // namespace viewer
