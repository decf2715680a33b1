/*
 * Sends jobs through Printer to a file, to a shell command or to the default target, then reads
 * back what arrived. A job is one or more writes closed by end_job, and a failed job leaves its
 * reason in error(). The last test takes the way a program takes, from a device name through a
 * stream to the active printer. Commands are run for real, so the tests need a shell and its usual
 * tools.
 */
#include "platform/printer/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/active.h"
#include "platform/printer/device_stream.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return dir_.path(name); }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // If the write fails, end_job is not called. The failure tests start their second job from
    // that state too.
    static bool print(Printer& printer, const std::string& bytes) {
        return printer.write(bytes.data(), bytes.size()) && printer.end_job();
    }

    // The text with %D standing for the test's directory.
    std::string in_dir(const std::string& text) const {
        std::size_t at = text.find("%D");
        if (at == std::string::npos) return text;
        return text.substr(0, at) + dir_.path() + text.substr(at + 2);
    }

    testing::TempDir dir_;
};

TEST_F(PrinterTest, AFileIsAppendedToAndOpenedOnlyAtTheFirstByte) {
    std::string out = path("out.prn");
    {
        std::ofstream(out, std::ios::binary) << "before|";
        Printer printer(out);
        // Removing the file after the constructor shows when it is opened: a printer that had
        // opened it early would write to the deleted file and none would appear here. It also
        // explains why "before|" is missing from the result.
        fs::remove(out);
        EXPECT_TRUE(printer.end_job());  // no job: nothing opened
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(print(printer, "one\f\r\n"));
        EXPECT_TRUE(print(printer, "two\f\r\n"));
    }
    EXPECT_EQ(read(out), "one\f\r\ntwo\f\r\n");
}

TEST_F(PrinterTest, EveryByteReachesTheFileUnchanged) {
    // Includes NUL, the line ends and 0x1A, so a text conversion or a stop at an end mark would
    // show.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string out = path("bytes.prn");
    Printer printer(out);
    EXPECT_TRUE(print(printer, all));
    EXPECT_EQ(read(out), all);
}

TEST_F(PrinterTest, EachJobIsPipedToItsOwnRunOfTheCommand) {
    std::string out = path("out"), runs = path("runs");
    // A setting that starts with | is a shell command. It adds one line to runs each time it
    // starts, which counts the runs apart from the output.
    Printer printer("|echo run >>'" + runs + "'; cat >>'" + out + "'");
    EXPECT_TRUE(print(printer, "a\tb\x1b\r\n"));
    EXPECT_TRUE(print(printer, "\f\r\n"));
    EXPECT_EQ(read(out), "a\tb\x1b\r\n\f\r\n");
    EXPECT_EQ(read(runs), "run\nrun\n");
}

struct FailingCase {
    const char* name;
    std::string setting;  // %D is the test's directory
    std::string reason;
};

void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

class PrinterFailure : public PrinterTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(PrinterFailure, GivesTheReasonAndTheNextJobStartsAfresh) {
    Printer printer(in_dir(GetParam().setting));
    std::string big(1 << 20, 'x');  // more than a pipe holds, so a command that stops is seen
    // The second job on the same Printer must give the same reason once, not one added to the
    // first.
    for (int job = 1; job <= 2; ++job) {
        EXPECT_FALSE(print(printer, big)) << job;
        EXPECT_EQ(printer.error(), in_dir(GetParam().reason)) << job;
    }
}

// What the command wrote to stderr comes before its exit status as the reason: the third case also
// exits with 1, yet only its message is expected. In the last case $$ is the shell's own process
// number, so the shell kills itself.
INSTANTIATE_TEST_SUITE_P(
    Printer, PrinterFailure,
    ::testing::Values(
        FailingCase{"MissingDirectory", "%D/none/out.prn",
                    "cannot write to %D/none/out.prn: No such file or directory"},
        FailingCase{"CommandExits", "|exit 3", "print command exited with status 3"},
        FailingCase{"CommandComplains", "|echo 'out of paper' >&2; exit 1", "out of paper"},
        FailingCase{"CommandStopsReading", "|head -c 1 >/dev/null",
                    "print command stopped reading"},
        FailingCase{"CommandKilled", "|kill -9 $$", "print command ended by signal 9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The wait hook: a command that has not read for a while, and the user stops the job there.
TEST_F(PrinterTest, AJobStoppedWhileItWaitsIsDroppedWhereItStands) {
    std::string got = path("got");
    // The sleep lets the pipe fill up, so that write has to wait. The output gets its final name
    // only when cat has seen the end of its input, so once the file exists it is complete.
    Printer printer("|sleep 1; cat >'" + got + ".part' && mv '" + got + ".part' '" + got + "'");
    std::uint64_t waited_us = 0;
    int looks = 0;
    // Called while a write waits, with the time waited; returning true stops the job, here at the
    // third look.
    printer.set_wait_hook([&](std::uint64_t us) {
        waited_us += us;
        return ++looks == 3;
    });
    std::string line = "0123456789abcdefghijklmnopqrstuvwxyz\r\n";
    std::string sent;
    while (looks < 3) {
        ASSERT_TRUE(printer.write(line.data(), line.size()));
        // The line that was stopped is counted as well, since its write also returned true. That
        // is why printed must come out shorter than sent.
        sent += line;
    }
    EXPECT_GT(waited_us, 0u);
    // Taken and dropped until the job's end, which is no failure; the next job starts afresh.
    EXPECT_TRUE(printer.write("\f\r\n", 3));
    EXPECT_TRUE(printer.end_job());
    EXPECT_EQ(printer.error(), "");
    // What reached the command stays with it: whole lines, the one that waited not among them.
    for (int i = 0; i < 100 && !fs::exists(got); ++i) ::usleep(100'000);
    std::string printed = read(got);
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(printed.size() % line.size(), 0u);
    EXPECT_EQ(printed, sent.substr(0, printed.size()));
    EXPECT_LT(printed.size(), sent.size());
}

TEST_F(PrinterTest, ACommandThatNeverReadsIsLeftToItselfWhenTheJobIsStopped) {
    Printer printer("|sleep 30");
    // Stops at the first look, long before the command's 30 seconds are over.
    printer.set_wait_hook([](std::uint64_t) { return true; });
    std::string big(1 << 20, 'x');
    EXPECT_TRUE(print(printer, big));  // returns: the command is not waited for
    EXPECT_EQ(printer.error(), "");
}

TEST_F(PrinterTest, WithoutASettingOrLpTheJobGoesToLpt1PrnHere) {
    fs::path old_dir = fs::current_path();
    // Copied, because the pointer from getenv may not outlive the setenv below. The directory and
    // PATH belong to the whole process, so both are put back before the check.
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::current_path(dir_.root());
    ::setenv("PATH", dir_.root().c_str(), 1);  // no lp here
    {
        Printer printer(std::nullopt);
        EXPECT_TRUE(print(printer, "line\r\n\f\r\n"));
    }
    ::setenv("PATH", old_path.c_str(), 1);
    fs::current_path(old_dir);
    EXPECT_EQ(read(path("LPT1.PRN")), "line\r\n\f\r\n");
}

TEST_F(PrinterTest, WithLpOnPathEachJobIsSpooledRaw) {
    std::string out = path("spooled"), fake = path("lp");
    std::ofstream(fake) << "#!/bin/sh\necho \"$@\" >>'" << out << "'\ncat >>'" << out << "'\n";
    fs::permissions(fake, fs::perms::owner_all);
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir_.path() + ":" + old_path).c_str(), 1);
    {
        Printer printer(std::nullopt);
        EXPECT_TRUE(print(printer, "job\f\r\n"));
    }
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(read(out), "-o raw\njob\f\r\n");
}

TEST_F(PrinterTest, TheStreamReachesOnlyTheActivePrinterByItsDeviceName) {
    EXPECT_EQ(open_device_stream("LPT1"), nullptr);  // no printer attached
    std::string out = path("out.prn");
    Printer printer(out);
    // Device names are looked up on the active port, so LPT1 opens only from here on, in either
    // case.
    Active<PrinterPort> scope(printer);
    EXPECT_EQ(open_device_stream("COM1"), nullptr);
    device_stream* s = open_device_stream("lpt1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(get_device_info(s) & DEVICE_INFO_RAW, 0);
    // Only the low byte may be passed back, hence the mask; the raw bit is then read back beside
    // the device bit.
    set_device_info(s, (get_device_info(s) | DEVICE_INFO_RAW) & 0xFF);
    EXPECT_EQ(get_device_info(s), DEVICE_INFO_IS_DEVICE | DEVICE_INFO_RAW);
    EXPECT_EQ(write_device("ab\r\n", 4, s), 4u);
    // The bytes must be in the file after the flush, with the printer still in use.
    EXPECT_EQ(flush_device(s), 0);
    EXPECT_EQ(read(out), "ab\r\n");
}

}  // namespace
}  // namespace zeph
