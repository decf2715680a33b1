// The built miravel run headless, as a script or a user's shell would run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/document_files.h"

namespace viewer {
namespace {

using zeph::testing::file_bytes;
using zeph::testing::RunResult;
using zeph::testing::TempDir;
namespace fs = std::filesystem;

// Without a VGA the intro steps aside with its one line; the output goes on after it.
void drop_intro_line(std::string& out) {
    const std::string intro_line = "This intro requires a VGA card\n";
    EXPECT_EQ(out.rfind(intro_line, 0), 0u) << out;
    if (out.starts_with(intro_line)) out.erase(0, intro_line.size());
}

RunResult miravel(const std::vector<std::string>& args, const std::string& keys,
                  const std::string& screen = "") {
    // Without a VGA the intro steps aside with its one line, and the viewer's keys stay its own.
    zeph::testing::ProgramRun run{
        "miravel", args, {"ZEPH_DISPLAY=headless", "ZEPH_VIDEO=ega", "ZEPH_KEYS=" + keys}};
    if (!screen.empty()) run.env.push_back("ZEPH_SCREEN=" + screen);
    // Standard output is a pipe, as in "miravel | cat".
    RunResult r = zeph::testing::run_program(run);
    drop_intro_line(r.out);
    return r;
}

// The scripts below need a shell: pipes, FIFOs and process substitution around the program.
std::string sh_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string bin(const char* program) {
    return sh_quoted(zeph::testing::bin_dir() + "/" + program);
}

// Runs a bash script with no terminal (input from /dev/null, output a pipe) under a time
// limit: a program that hangs is ended and the status is -1.
RunResult run_script(const std::string& script) {
    zeph::testing::ProgramRun run{"/bin/bash", {"-c", script}};
    run.time_limit = 20;
    return zeph::testing::run_program(run);
}

// The headless miravel on params (as the shell reads them), standard error dropped.
std::string miravel_command(const std::string& params, const std::string& keys,
                            const std::string& screen = "") {
    // Without a VGA the intro steps aside with its one line, and the viewer's keys stay its own.
    std::string cmd = "ZEPH_DISPLAY=headless ZEPH_VIDEO=ega ZEPH_KEYS=" + sh_quoted(keys) + " ";
    if (!screen.empty()) cmd += "ZEPH_SCREEN=" + sh_quoted(screen) + " ";
    return cmd + bin("miravel") + " " + params + " 2>/dev/null";
}

// Runs the miravel command after the script's own lines (setup), and takes the intro's line
// off the output.
RunResult miravel_after(const std::string& setup, const std::string& params,
                        const std::string& keys, const std::string& screen = "") {
    RunResult r = run_script(setup + miravel_command(params, keys, screen));
    drop_intro_line(r.out);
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

// The DOS message on standard output, and on standard error which file and why.
TEST(Miravel, ABadPathIsTheMessageAndTheReason) {
    TempDir dir;
    const struct {
        std::string path, reason;
    } cases[] = {
        {"/no/such/place.lef", "No such file or directory"},
        {dir.path(), "Is a directory"},
        {"/dev/tty", ""},  // a terminal, or no terminal at all: either way not a document
    };
    for (const auto& c : cases) {
        RunResult r = miravel({c.path, "14", "1"}, "");
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_EQ(r.out, "\nError: Bad filename or path\n") << c.path;
        EXPECT_TRUE(r.err.starts_with("miravel: " + c.path + ": " + c.reason)) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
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

// An output file that fails while the program runs (a full disk: /dev/full, which the start
// check accepts) is said once on standard error at the end; the program's status stays its own.
TEST(Miravel, OutputsThatFailWhileItRunsAreSaidOnceAtTheEnd) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", zeph::testing::numbered_lines(100));
    fs::path full_pictures = dir.dir("full");
    // The first picture goes to the full disk, the second to the folder.
    fs::create_symlink("/dev/full", full_pictures / "0001.png");
    const std::string failed = "' failed: No space left on device\n";
    struct Case {
        std::vector<std::string> env;
        std::string err;
    };
    const Case cases[] = {
        {{"ZEPH_SCREEN=/dev/full"}, "ZEPH_SCREEN: writing '/dev/full" + failed},
        {{"ZEPH_AUDIO=wav:/dev/full"}, "ZEPH_AUDIO: writing '/dev/full" + failed},
        {{"ZEPH_PICTURES=" + full_pictures.string()},
         "ZEPH_PICTURES: writing '" + (full_pictures / "0001.png").string() + failed},
        {{"ZEPH_SCREEN=/dev/full", "ZEPH_AUDIO=wav:/dev/full",
          "ZEPH_PICTURES=" + full_pictures.string()},
         "ZEPH_SCREEN: writing '/dev/full" + failed + "ZEPH_AUDIO: writing '/dev/full" + failed +
             "ZEPH_PICTURES: writing '" + (full_pictures / "0001.png").string() + failed},
        {{"ZEPH_SCREEN=" + dir.path("screen.txt"), "ZEPH_AUDIO=wav:" + dir.path("sound.wav"),
          "ZEPH_PICTURES=" + dir.path("pictures")},
         ""},
    };
    for (const Case& c : cases) {
        fs::remove(full_pictures / "0001.png");
        fs::create_symlink("/dev/full", full_pictures / "0001.png");
        zeph::testing::ProgramRun run{
            "miravel",
            {doc},
            {"ZEPH_DISPLAY=headless", "ZEPH_VIDEO=ega", "ZEPH_KEYS=@500 PgDn Esc"}};
        run.env.insert(run.env.end(), c.env.begin(), c.env.end());
        RunResult r = zeph::testing::run_program(run);
        EXPECT_EQ(r.status, 0) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.ends_with("Last Compilation : 08/24/93\n")) << r.out;
    }
    // The writes that could be made were made.
    EXPECT_TRUE(fs::exists(full_pictures / "0002.png"));
    EXPECT_EQ(snapshots(dir.path("screen.txt")).size(), 3u);
    EXPECT_GT(fs::file_size(dir / "sound.wav"), 44u);  // half a second of silence
    EXPECT_TRUE(fs::exists(dir / "pictures/0002.png"));
}

std::string manual_path() {
    return std::string(ZEPH_SOURCE_DIR) + "/docs/MIRAVEL.LEF";
}

// --help and --version are the host's: from a script without a terminal they answer on
// standard output and end with 0, before any intro or key script.
TEST(HostOptions, AnswerFromAScriptWithoutATerminal) {
    const std::string env = "ZEPH_DISPLAY=headless ZEPH_KEYS= ";
    const struct {
        std::string script;
        std::string starts;
        std::string holds;
    } cases[] = {
        {env + bin("miravel") + " --help 2>&1 | head -n 3",
         "MIRAVEL.EXE Documentation Viewer v2.00b by Umberquill  08/24/93\n\n"
         "SYNTAX --\u25BA MIRAVEL <path/filename> <foreground color> <background color>\n",
         ""},
        {env + bin("miravel") + " --help 2>&1", "MIRAVEL.EXE", "\n  ZEPH_LPT1 "},
        {env + bin("miravel") + " --version 2>&1", "miravel (Zeph disk tools) ",
         ", Documentation Viewer v2.00b 08/24/93\n"},
        {env + bin("install") + " --help 2>&1", "Usage: install [OPTION]... [DISK]...\n",
         "\n  ZEPH_DRIVE_x "},
        {env + bin("install") + " --version 2>&1", "install (Zeph disk tools) ", ""},
        {env + bin("unpack") + " --version 2>&1", "unpack (Zeph disk tools) ", ""},
        {env + bin("unpack") + " --help 2>&1", "Usage: unpack FILE...", ""},
    };
    for (const auto& c : cases) {
        RunResult r = run_script("set -o pipefail; " + c.script);
        EXPECT_EQ(r.status, 0) << c.script;
        EXPECT_TRUE(r.out.starts_with(c.starts)) << c.script << "\n" << r.out;
        EXPECT_NE(r.out.find(c.holds), std::string::npos) << c.script << "\n" << r.out;
        EXPECT_EQ(r.out.find("This intro"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("out of keys"), std::string::npos) << r.out;
        if (c.script.find("--version") != std::string::npos) {
            EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
        }
    }
}

// An answer that cannot be written is not a success: status 2 and one line on standard error.
TEST(HostOptions, AnAnswerThatCannotBeWrittenFails) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    for (const char* program : {"miravel", "install", "unpack"}) {
        for (const char* option : {"--help", "--version"}) {
            RunResult r = run_script(bin(program) + " " + option + " 2>&1 >/dev/full");
            EXPECT_EQ(r.status, 2) << program << option;
            EXPECT_EQ(r.out, std::string(program) + ": write error: No space left on device\n")
                << program << option;
        }
    }
}

TEST(HostOptions, MiravelsHelpSaysWhereTheManualIs) {
    RunResult r = run_script(bin("miravel") + " --help");
    std::size_t at = r.out.rfind("\nManual: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string path = r.out.substr(at + 9, r.out.size() - at - 10);
    EXPECT_TRUE(file_bytes(path) == file_bytes(manual_path()))
        << path << " differs from the source tree's manual";
}

// With other arguments, or spelled otherwise, it is the program's command line again.
TEST(HostOptions, OtherwiseTheArgumentIsAPath) {
    for (const char* params : {"--help 14", "--version 1 2", "-?", "/h"}) {
        RunResult r = miravel_after("", params, "");
        EXPECT_EQ(r.status, 1) << params;
        EXPECT_EQ(r.out, "\nError: Bad filename or path\n") << params;
    }
}

// What would wait for ever for a writer is refused at once; a pipe or a device is read as it
// comes, to its end or for as long as the viewer is open, and a line that never ends is shown
// on the rows it fills. The key comes after two seconds, which the reading counts as they pass.
TEST(Miravel, ReadsPipesAndDevicesAndRefusesWhatWouldWaitForEver) {
    const std::string fifo = "d=$(mktemp -d); trap 'rm -r \"$d\"' EXIT; mkfifo \"$d/f\"; ";
    // A writer that holds the FIFO open before miravel starts, and leaves after a second.
    const std::string writer =
        "(exec 3<>\"$d/f\"; printf 'one\\ntwo\\n' >&3; sleep 1) & w=$!; "
        "until [ -e /proc/$w/fd/3 ]; do sleep 0.01; done; ";
    const std::string more = "\u2192";  // the mark of a row that goes on with a line
    const struct {
        const char* what;
        std::string setup, params;
        int status;
        std::vector<std::string> rows;
        bool endless = false;
    } cases[] = {
        {"a device that never ends", "", "/dev/zero", 0, {"", more, more}, true},
        {"a device that ends at once", "", "/dev/null", 0, {}},
        {"a FIFO without a writer", fifo, "\"$d/f\"", 1, {}},
        {"a FIFO with a writer", fifo + writer, "\"$d/f\"", 0, {"one", "two"}},
        {"a process substitution", "", "<(printf 'ab\\ncd\\r\\nef')", 0, {"ab", "cd", "ef"}},
        {"an endless line on a pipe",
         "",
         "<(yes x | tr -d '\\n')",
         0,
         {std::string(79, 'x'), more + std::string(78, 'x'), more + std::string(78, 'x')},
         true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string screen = dir.path() + "/screen.txt";
        RunResult r = miravel_after(c.setup, c.params, "@2000 Esc", screen);
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.status == 1) {
            EXPECT_EQ(r.out, "\nError: Bad filename or path\n") << c.what;
            continue;
        }
        auto shots = snapshots(screen);
        ASSERT_EQ(shots.size(), 2u) << c.what;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(trimmed(shots[0][1 + i]), c.rows[i]) << c.what << " row " << i + 2;
        if (c.rows.size() < 3) {
            EXPECT_EQ(trimmed(shots[0][1 + c.rows.size()]), "") << c.what;
        }
        // A line that never ends: the count so far with a "+", no percentage yet.
        if (c.endless) {
            EXPECT_NE(shots[0][23].find("\u258C   ? \u2590 %"), std::string::npos) << shots[0][23];
            EXPECT_NE(shots[0][23].find("/ \u258C   1+ \u2590"), std::string::npos) << shots[0][23];
        }
    }
}

// A Linux user's read-me: UTF-8 with LF line ends, 300 lines, paged to the end, then searched
// for a word with an accented letter typed as its CP437 key (#130 is é).
TEST(Miravel, ALinuxReadMeIsPagedAndSearched) {
    std::string doc =
        "\xef\xbb\xbfREADME \xe2\x80\x94 notes\n\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n";
    for (int n = 3; n <= 300; ++n) {
        doc += "Line " + std::to_string(n);
        if (n == 150) doc += " Caf\xc3\xa9 au lait";
        if (n == 290) doc += " caf\xc3\xa9 noir";
        doc += "\n";
    }
    TempDir dir;
    std::string path = dir.write("README.md", doc);
    std::string screen = dir.path() + "/screen.txt";
    std::string keys;
    for (int i = 0; i < 14; ++i) keys += "PgDn ";
    keys += "End F2 \"Caf\" #130 Enter Space Space Esc Esc";
    RunResult r = miravel({path}, keys, screen);
    EXPECT_EQ(r.status, 0);
    auto shots = snapshots(screen);
    ASSERT_EQ(shots.size(), 26u);  // 25 keys and the end
    auto attr = [](const std::vector<std::string>& s, int col, int row) {
        return s[25 + row].substr((col - 1) * 2, 2);
    };
    EXPECT_EQ(trimmed(shots[0][1]), "README - notes");
    EXPECT_EQ(trimmed(shots[0][2]), "\u2554\u2550\u2557");
    EXPECT_NE(shots[0][23].find("\u258C   20 \u2590 / \u258C  300 \u2590"), std::string::npos)
        << shots[0][23];
    // After 14 pages on: the last page, at 100 %.
    EXPECT_EQ(trimmed(shots[14][20]), "Line 300");
    EXPECT_NE(shots[14][23].find("\u258C 100 \u2590 %"), std::string::npos) << shots[14][23];
    // The two occurrences, each on a page that holds it, highlighted (columns 10-13).
    const struct {
        int shot;
        const char* line;
    } found[] = {{21, "Line 150 Caf\u00e9 au lait"}, {22, "Line 290 caf\u00e9 noir"}};
    for (const auto& f : found) {
        const auto& s = shots[f.shot];
        EXPECT_EQ(trimmed(s[10]), f.line);
        for (int col = 10; col <= 13; ++col) EXPECT_EQ(attr(s, col, 11), "0E") << col;
        EXPECT_EQ(attr(s, 14, 11), "07");
    }
    EXPECT_EQ(trimmed(shots[21][1]), "Line 141");
    EXPECT_EQ(trimmed(shots[22][1]), "Line 281");
    EXPECT_NE(shots[23][23].find("Search Complete!"), std::string::npos) << shots[23][23];
}

// Far beyond the DOS program's 5,000 lines: End reaches line 100,000, and a search finds the
// word on line 97,000 (the only one that has it) on the page of its block, the figures in
// their fields. The keys after End wait for the reading; Esc comes later, as a user's would.
TEST(Miravel, AHundredThousandLinesToTheLastAndAWordOnLine97000) {
    std::string doc;
    for (int n = 1; n <= 100000; ++n)
        doc += "Line " + std::to_string(n) + (n == 97000 ? " needle\n" : "\n");
    TempDir dir;
    std::string path = dir.write("big.log", doc);
    std::string screen = dir.path("screen.txt");
    RunResult r = miravel({path}, "End F2 \"needle\" Enter @100000 Esc @100001 Esc", screen);
    EXPECT_EQ(r.status, 0);
    auto shots = snapshots(screen);
    ASSERT_EQ(shots.size(), 12u);  // End, F2, 6 letters, Enter, Esc at the find, Esc, the end
    EXPECT_EQ(trimmed(shots[1][20]), "Line 100000");
    // Six digits fill their fields.
    EXPECT_NE(shots[1][23].find("\u258C 100 \u2590 % \u2588   \u2588  \u258C100000\u2590 / "
                                "\u258C100000\u2590"),
              std::string::npos)
        << shots[1][23];
    const auto& found = shots[9];
    EXPECT_EQ(trimmed(found[1]), "Line 96981");
    EXPECT_EQ(trimmed(found[20]), "Line 97000 needle");
    EXPECT_EQ(found[26 + 20].substr(2 * 11, 12), "0E0E0E0E0E0E");
    EXPECT_NE(found[23].find("\u258C     1 \u2590  Occurrences"), std::string::npos) << found[23];
}

// A document from standard input, in a pipe: with no parameter, "-" and /dev/stdin.
TEST(Miravel, StandardInputIsADocument) {
    for (const char* name : {"", "-", "/dev/stdin"}) {
        TempDir dir;
        std::string screen = dir.path("screen.txt");
        RunResult r = miravel_after("printf 'one\\ntwo\\n' | ", name, "@2000 Esc", screen);
        EXPECT_EQ(r.status, 0) << name;
        auto shots = snapshots(screen);
        ASSERT_EQ(shots.size(), 2u) << name;
        EXPECT_EQ(trimmed(shots[0][1]), "one") << name;
        EXPECT_EQ(trimmed(shots[0][2]), "two") << name;
        EXPECT_EQ(trimmed(shots[0][3]), "") << name;
    }
}

// With no terminal and no key script, a document from a pipe could not be viewed: one line
// and status 2, rather than a headless display out of keys.
TEST(Miravel, APipeWithNoTerminalForTheKeysIsSaidAtOnce) {
    for (const char* params : {"", " -"}) {
        RunResult r = run_script("printf 'one\\n' | setsid " + bin("miravel") + params + " 2>&1");
        EXPECT_EQ(r.status, 2) << params;
        EXPECT_EQ(r.out,
                  "miravel: the document comes from standard input, and there is no terminal for "
                  "the keys\n");
    }
}

// Esc leaves at once while the document is still to come: the viewer reads the keys from the
// start, whatever the pipe is doing. End waits for the rest, and Esc or Ctrl-Break stops that
// wait (half a second on, as the reading counts the time), after which Esc leaves.
TEST(Miravel, EscLeavesWhileTheDocumentIsStillToCome) {
    for (const char* keys : {"Esc", "End @500 Esc @600 Esc", "End @500 CtrlBreak @600 Esc"}) {
        auto started = std::chrono::steady_clock::now();
        // The writer leaves the test's output alone, so that only miravel is waited for.
        RunResult r = miravel_after("", "<(exec 2>/dev/null; sleep 60; echo x)", keys);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(r.status, 0) << keys;
        EXPECT_LT(seconds, 10.0) << keys;
        EXPECT_TRUE(r.out.ends_with("Last Compilation : 08/24/93\n")) << keys << r.out;
    }
}

// ZEPH_INTRO=off starts the viewer at once: no intro, not even its line.
TEST(Miravel, WithoutTheIntroTheViewerStartsAtOnce) {
    TempDir dir;
    std::string doc = dir.write("DOC.LEF", zeph::testing::numbered_lines(30));
    zeph::testing::ProgramRun run{
        "miravel", {doc}, {"ZEPH_DISPLAY=headless", "ZEPH_INTRO=off", "ZEPH_KEYS=Esc"}};
    RunResult r = zeph::testing::run_program(run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        "Coded by Umberquill\nDoc. Viewer 1993\nVersion 2.00b\nLast Compilation : 08/24/93\n");
}

TEST(Manual, IsCp437TextWithCrLfLinesOfAtMost79Characters) {
    std::string bytes = file_bytes(manual_path());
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
