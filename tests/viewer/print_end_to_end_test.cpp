// miravel as a user runs it, headless, printing to the printer that ZEPH_LPT1 names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace viewer {
namespace {

class PrintEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { dir_.write("doc.txt", "one\r\ntwo\tx\r\n\r\nfour\x1b\r\n"); }

    // Runs miravel on the document in its own directory with the settings; the exit status.
    // Without a VGA the intro steps aside, so the keys are the viewer's. The screens it read
    // keys on are in the file "screens".
    int miravel_with(const std::string& keys, std::vector<std::string> env,
                     const std::string& document = "doc.txt") {
        env.insert(env.end(), {"ZEPH_DISPLAY=headless", "ZEPH_VIDEO=ega", "ZEPH_KEYS=" + keys,
                               "ZEPH_SCREEN=" + dir_.path("screens")});
        zeph::testing::ProgramRun run("miravel", {document}, env, dir_.path());
        run.time_limit = 20;  // a print that hangs fails instead of sticking
        return zeph::testing::run_program(run).status;
    }
    int miravel(const std::string& keys, const std::string& lpt1,
                const std::string& document = "doc.txt") {
        return miravel_with(keys, {"ZEPH_LPT1=" + lpt1}, document);
    }
    std::string read(const std::string& name) const { return dir_.read(name); }
    // The text rows of the screens, one string each.
    std::vector<std::string> screens() const {
        std::vector<std::string> out;
        std::string all = read("screens");
        for (std::size_t at = all.find("--- screen"); at != std::string::npos;) {
            std::size_t next = all.find("--- screen", at + 1);
            std::string shot = all.substr(at, next == std::string::npos ? next : next - at);
            out.push_back(shot.substr(0, shot.find("\ncursor ")));
            at = next;
        }
        return out;
    }

    static constexpr const char* kPrinted = "one\r\ntwo\tx\r\n\r\nfour\x1b\r\n\f\r\n";
    zeph::testing::TempDir dir_;
};

TEST_F(PrintEndToEnd, ToAFileAppendedToAtEachPrint) {
    EXPECT_EQ(miravel("F1 @1000 F1 @2000 Esc", "out.prn"), 0);
    EXPECT_EQ(read("out.prn"), std::string(kPrinted) + kPrinted);
}

TEST_F(PrintEndToEnd, ThroughACommand) {
    EXPECT_EQ(miravel("F1 @1000 Esc", "|cat >piped.prn"), 0);
    EXPECT_EQ(read("piped.prn"), kPrinted);
}

TEST_F(PrintEndToEnd, NothingIsPrintedOrCreatedWithoutF1) {
    EXPECT_EQ(miravel("Esc", "|touch started"), 0);
    EXPECT_FALSE(dir_.exists("started"));
}

// A command that never reads fills its pipe; Esc still stops the print, with no message (the
// second Esc would be its key, and the run would end out of keys), and the viewer goes on.
TEST_F(PrintEndToEnd, EscStopsAPrintToACommandThatNeverReads) {
    std::string big;
    for (int n = 1; n <= 5000; ++n) big += "Line " + std::to_string(n) + " of five thousand\r\n";
    dir_.write("big.txt", big);
    EXPECT_EQ(miravel("F1 @1500 Esc @2000 End @2500 Esc", "|sleep 30", "big.txt"), 0);
}

// A command that takes the job and does not end: Esc while the viewer waits for it is the
// printer's, and the viewer is back, the status shown up to then current (the second Esc
// leaves, after End moved the page).
TEST_F(PrintEndToEnd, EscWhileTheCommandDoesNotEndGoesBackToTheViewer) {
    std::string doc;
    for (int n = 1; n <= 30; ++n) doc += "Line " + std::to_string(n) + "\r\n";
    dir_.write("doc.txt", doc);
    EXPECT_EQ(miravel("F1 @300 Esc @600 End @900 Esc", "|sleep 60"), 0);
    std::vector<std::string> shots = screens();
    ASSERT_EQ(shots.size(), 5u);  // F1, the Esc taken, End, Esc, and the end
    EXPECT_NE(shots[1].find("Currently Printing Line  ▌   30 ▐  of  ▌   30"), std::string::npos)
        << shots[1];
    EXPECT_NE(shots[3].find("Line 30"), std::string::npos) << shots[3];
}

// The default printer: lp on PATH (a stand-in here) gets the characters the screen shows, as
// UTF-8, from a CP437 document and from a UTF-8 one alike.
TEST_F(PrintEndToEnd, LpGetsTheDocumentAsUtf8Text) {
    dir_.write("bin/lp", "#!/bin/sh\ncat >>\"$0.printed\"\n");
    std::filesystem::permissions(dir_.path("bin/lp"), std::filesystem::perms::owner_all);
    const std::string path = "PATH=" + dir_.path("bin") + ":/usr/bin:/bin";
    dir_.write("cp437.txt", "\xC9\xCD\xBB\r\n\xBA caf\x82, na\x8Bve \xBA\r\n\xC8\xCD\xBC\r\n");
    dir_.write("utf8.txt", "╔═╗\n║ café, naïve ║\n╚═╝\n");
    const std::string printed = "╔═╗\n║ café, naïve ║\n╚═╝\n";
    for (const char* document : {"cp437.txt", "utf8.txt"}) {
        SCOPED_TRACE(document);
        std::filesystem::remove(dir_.path("bin/lp.printed"));
        EXPECT_EQ(miravel_with("F1 @1000 Esc", {path}, document), 0);
        EXPECT_EQ(read("bin/lp.printed"), printed);
    }
}

// No setting and no lp: F1 says so in the viewer's own words, and nothing is written.
TEST_F(PrintEndToEnd, WithoutLpOrASettingF1SaysThereIsNoPrinter) {
    dir_.dir("empty");
    EXPECT_EQ(miravel_with("F1 @500 Enter @1000 Esc", {"PATH=" + dir_.path("empty")}), 0);
    std::vector<std::string> shots = screens();
    ASSERT_GE(shots.size(), 2u);
    EXPECT_NE(shots[1].find("Printing stopped: no printer: lp is not installed; set ZEPH_LPT1"),
              std::string::npos)
        << shots[1];
    for (const auto& e : std::filesystem::directory_iterator(dir_.root()))
        EXPECT_TRUE(e.path().filename() == "doc.txt" || e.path().filename() == "screens" ||
                    e.path().filename() == "empty")
            << e.path();
}

}  // namespace
}  // namespace viewer
