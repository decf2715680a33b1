#include "platform/printer/printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "platform/core/active.h"
#include "platform/printer/device_stream.h"
#include "platform/printer/text_job.h"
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
        Printer printer(out, append_cp437);
        fs::remove(out);
        EXPECT_TRUE(printer.end_job());  // no job: nothing opened
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(print(printer, "one\f\r\n"));
        EXPECT_TRUE(print(printer, "two\f\r\n"));
    }
    EXPECT_EQ(read(out), "one\f\r\ntwo\f\r\n");
}

TEST_F(PrinterTest, EveryByteReachesTheFileUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string out = path("bytes.prn");
    Printer printer(out, append_cp437);
    EXPECT_TRUE(print(printer, all));
    EXPECT_EQ(read(out), all);
}

TEST_F(PrinterTest, EachJobIsPipedToItsOwnRunOfTheCommand) {
    std::string out = path("out"), runs = path("runs");
    Printer printer("|echo run >>'" + runs + "'; cat >>'" + out + "'", append_cp437);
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
    Printer printer(in_dir(GetParam().setting), append_cp437);
    std::string big(1 << 20, 'x');  // more than a pipe holds, so a command that stops is seen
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
    Printer printer("|sleep 1; cat >'" + got + ".part' && mv '" + got + ".part' '" + got + "'",
                    append_cp437);
    std::uint64_t waited_us = 0;
    int looks = 0;
    printer.set_wait_hook([&](std::uint64_t us, Printer::StopKey) {
        waited_us += us;
        return ++looks == 3;
    });
    std::string line = "0123456789abcdefghijklmnopqrstuvwxyz\r\n";
    std::string sent;
    while (looks < 3) {
        ASSERT_TRUE(printer.write(line.data(), line.size()));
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

// The user stops each kind of wait for a command that does not finish: the job returns at once
// with no failure, and the command, left to itself, is ended when the printer is.
struct StuckCommand {
    const char* name;
    const char* command;   // %P: the file it writes its process id to
    std::size_t job_size;  // more than a pipe holds, or a line
    // At the job's end the key that stops it is the printer's; before, the program's.
    Printer::StopKey key;
};

void PrintTo(const StuckCommand& c, std::ostream* os) {
    *os << c.name;
}

class StuckPrinting : public PrinterTest, public ::testing::WithParamInterface<StuckCommand> {};

TEST_P(StuckPrinting, IsLeftWhenTheUserStopsItAndEndedWithThePrinter) {
    std::string pid_file = path("pid");
    std::string command = GetParam().command;
    command.replace(command.find("%P"), 2, "'" + pid_file + "'");
    int looks = 0;
    {
        Printer printer("|" + command, append_cp437);
        printer.set_wait_hook([&](std::uint64_t, Printer::StopKey key) {
            EXPECT_EQ(key, GetParam().key);
            return ++looks == 3;
        });
        EXPECT_TRUE(print(printer, std::string(GetParam().job_size, 'x')));
        EXPECT_EQ(printer.error(), "");
        EXPECT_EQ(looks, 3);
        for (int i = 0; i < 100 && read(pid_file).empty(); ++i) ::usleep(20'000);
    }
    pid_t pid = std::stoi(read(pid_file));
    int status = 0;
    pid_t r = 0;
    for (int i = 0; i < 250 && (r = ::waitpid(pid, &status, WNOHANG)) == 0; ++i) ::usleep(20'000);
    ASSERT_EQ(r, pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Printer, StuckPrinting,
                         ::testing::Values(StuckCommand{"NeverReads", "echo $$ >%P; exec sleep 60",
                                                        1 << 20, Printer::StopKey::leave},
                                           StuckCommand{"NeverEnds", "echo $$ >%P; exec sleep 60",
                                                        10, Printer::StopKey::take},
                                           StuckCommand{"StopsReadingButRunsOn",
                                                        "echo $$ >%P; exec sleep 60 <&-", 1 << 20,
                                                        Printer::StopKey::leave}),
                         [](const auto& info) { return std::string(info.param.name); });

// PATH for the length of a test.
class PathFor {
  public:
    explicit PathFor(const std::string& path)
        : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathFor() { ::setenv("PATH", old_.c_str(), 1); }

  private:
    std::string old_;
};

TEST_F(PrinterTest, WithoutASettingOrLpAJobFailsAndNothingIsWritten) {
    fs::path old_dir = fs::current_path();
    fs::current_path(dir_.root());
    {
        PathFor no_lp(dir_.path());
        Printer printer(std::nullopt, append_cp437);
        EXPECT_FALSE(printer.write("line\r\n", 6));
        EXPECT_EQ(printer.error(), "no printer: lp is not installed; set ZEPH_LPT1");
        EXPECT_FALSE(print(printer, "again\r\n"));  // each job says so
    }
    fs::current_path(old_dir);
    EXPECT_TRUE(fs::is_empty(dir_.root()));
}

// A document's lines with box lines, an accent, control codes and a form feed of their own, as
// the viewer sends them, and the text each text destination is given.
const std::string kJob = "\xDA\xC4\xBF caf\x82 \x9A\r\n\t\x1B\r\n\r\n\f\r\nend\r\n\f\r\n";
const std::string kText = "┌─┐ café Ü\n○←\n\n♀\nend\n";

struct TextDestination {
    const char* name;
    std::string setting;  // %D is the test's directory; empty: lp, a stand-in on PATH
};

void PrintTo(const TextDestination& d, std::ostream* os) {
    *os << d.name;
}

class TextPrinting : public PrinterTest, public ::testing::WithParamInterface<TextDestination> {};

TEST_P(TextPrinting, GivesTheCharactersTheScreenShowsAsUtf8) {
    std::string out = path("printed"), fake = path("lp");
    std::ofstream(fake) << "#!/bin/sh\necho $# >>'" << out << ".args'\ncat >>'" << out << "'\n";
    fs::permissions(fake, fs::perms::owner_all);
    PathFor with_lp(dir_.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    std::optional<std::string> setting;
    if (!GetParam().setting.empty()) setting = in_dir(GetParam().setting);
    {
        Printer printer(setting, append_cp437);
        EXPECT_TRUE(print(printer, kJob));
        EXPECT_TRUE(print(printer, "\f\r\n"));  // a job of the closing form feed alone
    }
    EXPECT_EQ(read(out), kText);
    if (!setting) {
        EXPECT_EQ(read(out + ".args"), "0\n0\n");  // no -o raw, no options at all
    }
}

INSTANTIATE_TEST_SUITE_P(Printer, TextPrinting,
                         ::testing::Values(TextDestination{"Lp", ""},
                                           TextDestination{"File", "utf8:%D/printed"},
                                           TextDestination{"Command", "utf8:|cat >>%D/printed"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text form of bytes, given whole or a byte at a time: a CR or a form feed is held only
// until the next byte shows what it is.
TEST(TextJob, TakesLineEndsAndTheClosingFormFeedApart) {
    struct Case {
        std::string job, text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r\n", "a♪b\n"},  // a CR alone is a character
        {"a\nb", "a◙b"},        // and so is a LF alone
        {"a\r", "a♪"},          // held to the end
        {"\f", "♀"},            // a form feed without its line end
        {"\f\r", "♀♪"},
        {"a\f\r\n", "a"},         // the closing form feed goes
        {"\f\r\n\f\r\n", "♀\n"},  // after a document line of a form feed
        {"\f\f\r\n", "♀"},
        {"\f\r\r\n", "♀♪\n"},
        {std::string("\0\xFF\x7F", 3), "  ⌂"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.job));
        TextJob whole(append_cp437), bytewise(append_cp437);
        std::string a, b;
        whole.add(c.job.data(), c.job.size(), a);
        whole.end(a);
        for (char ch : c.job) bytewise.add(&ch, 1, b);
        bytewise.end(b);
        EXPECT_EQ(a, c.text);
        EXPECT_EQ(b, c.text);
    }
}

TEST_F(PrinterTest, TheStreamReachesOnlyTheActivePrinterByItsDeviceName) {
    EXPECT_EQ(open_device_stream("LPT1"), nullptr);  // no printer attached
    std::string out = path("out.prn");
    Printer printer(out, append_cp437);
    Active<PrinterPort> scope(printer);
    EXPECT_EQ(open_device_stream("COM1"), nullptr);
    device_stream* s = open_device_stream("lpt1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(get_device_info(s) & DEVICE_INFO_RAW, 0);
    set_device_info(s, (get_device_info(s) | DEVICE_INFO_RAW) & 0xFF);
    EXPECT_EQ(get_device_info(s), DEVICE_INFO_IS_DEVICE | DEVICE_INFO_RAW);
    EXPECT_EQ(write_device("ab\r\n", 4, s), 4u);
    EXPECT_EQ(flush_device(s), 0);
    EXPECT_EQ(read(out), "ab\r\n");
}

}  // namespace
}  // namespace zeph
