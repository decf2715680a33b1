/*
 * Drives print_document on a headless screen and checks both what reaches the printer and what the
 * status screen shows. The fixture's print attaches a recording printer, opens the printer stream,
 * prints the loaded document, then copies out the finished jobs and any bytes left in an
 * unfinished one. Printer and keys share one clock that moves a millisecond per accepted write, so
 * a key timed at @10 arrives after the tenth write. A document must be loaded before print is
 * called.
 */
#include "viewer/printing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/core/active.h"
#include "platform/printer/printer_port.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/viewer_fixture.h"

namespace zeph::testing {
namespace {

// A printer that keeps every job's bytes. Each write takes a millisecond of the program's
// clock, as a real printer takes its time, so keys can arrive while a document prints.
class RecordingPrinter final : public PrinterPort {
  public:
    explicit RecordingPrinter(Clock& clock) : clock_(clock) {}

    // The hook runs before the refusal check, so it sees the screen as it stands at a write that
    // is about to fail too. A refused write keeps no bytes and takes no time.
    bool write(const void* data, std::size_t size) override {
        if (on_write) on_write();
        if (writes_left_ == 0) return false;
        if (writes_left_ > 0) --writes_left_;
        current_.append(static_cast<const char*>(data), size);
        clock_.sleep_ms(1);
        return true;
    }
    // A refused hand-over leaves the bytes in current_, and the fixture then reports them as
    // unfinished instead of as a job.
    bool end_job() override {
        if (refuse_hand_over) return false;
        jobs.push_back(current_);
        current_.clear();
        return true;
    }
    const std::string& error() const override { return error_; }

    // Lets that many writes through and refuses the ones after them. With -1 no write is refused
    // and only the error text is set, which suits a failure in end_job.
    void fail_after(int writes, std::string reason) {
        writes_left_ = writes;
        error_ = std::move(reason);
    }

    std::vector<std::string> jobs;
    std::string current_;
    std::function<void()> on_write;
    bool refuse_hand_over = false;

  private:
    Clock& clock_;
    // Writes still accepted: 0 refuses, and a negative count means no limit and is never
    // decremented.
    int writes_left_ = -1;
    std::string error_;
};

class Printing : public ViewerTest {
  protected:
    // Prints the document with keys; the printer's jobs land in jobs.
    int print(const std::string& keys, const std::function<void(RecordingPrinter&)>& setup = {}) {
        // The printer lives only as long as this lambda, so its results are copied out at the end.
        // It is declared before the attachment and so outlives it. Assigning to jobs replaces the
        // previous run's, which is why a test that prints twice still expects one job.
        return run(keys, [&] {
            RecordingPrinter printer(headless().clock());
            if (setup) setup(printer);
            Active<PrinterPort> attached(printer);
            open_printer_stream();
            print_document(viewer_state.lines, viewer_state.line_count);
            jobs = printer.jobs;
            unfinished = printer.current_;
        });
    }
    static std::string numbered(int from, int to) {
        std::string bytes;
        for (int n = from; n <= to; ++n) bytes += "line " + std::to_string(n) + "\r\n";
        return bytes;
    }
    // Counts the full blocks (character 219) in the bar's 20 columns, 23 to 42, so one cell stands
    // for 5 percent.
    static int bar_cells(const ScreenModel& s) {
        int cells = 0;
        for (int col = 23; col <= 42; ++col) cells += s.char_at(col, 10) == 219;
        return cells;
    }

    std::vector<std::string> jobs;
    std::string unfinished;
};

TEST_F(Printing, TenLinesThenAFormFeedAndTheStatusAtItsEnd) {
    load_numbered(10);
    EXPECT_EQ(print(""), 0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], numbered(1, 10) + "\f\r\n");
    const ScreenModel& s = final_screen();
    EXPECT_EQ(row_text(s, 6, 31, 34), "  10");
    EXPECT_EQ(row_text(s, 6, 45, 48), "  10");
    EXPECT_EQ(row_text(s, 10, 48, 50), "100");
    EXPECT_EQ(bar_cells(s), 20);
    EXPECT_EQ(s.attr_at(23, 10), 0x01);
    EXPECT_EQ(s.attr_at(31, 6), 0x05);
    EXPECT_EQ(row_text(s, 2, 34, 45), "Print Status");
}

TEST_F(Printing, ThreeEmptyLinesGoBeforeEvery63rdLine) {
    load_numbered(130);
    print("");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], numbered(1, 62) + "\r\n\r\n\r\n" + numbered(63, 125) + "\r\n\r\n\r\n" +
                           numbered(126, 130) + "\f\r\n");
}

// With a total of 0 there is no percentage to work out: the total shows 0, while the current line,
// the percentage and the bar stay blank.
TEST_F(Printing, AnEmptyDocumentSendsOnlyTheFormFeed) {
    load({});
    print("");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], "\f\r\n");
    const ScreenModel& s = final_screen();
    EXPECT_EQ(row_text(s, 6, 45, 48), "   0");
    EXPECT_EQ(row_text(s, 6, 30, 35), "      ");
    EXPECT_EQ(row_text(s, 10, 47, 51), "     ");
    EXPECT_EQ(bar_cells(s), 0);
}

TEST_F(Printing, LinesReachThePrinterAsStored) {
    // The literal is split after \x1b because the c would otherwise be read as another hex digit.
    // The lengths are given because a NUL would end the string early: 2 + 7 + 5 + 3 = 17 bytes
    // expected.
    load({"",
          "a\tb\x1b"
          "c",
          std::string("n\0l", 3)});
    print("");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], std::string("\r\na\tb\x1b"
                                   "c\r\nn\0l\r\n\f\r\n",
                                   17));
}

TEST_F(Printing, TheStatusShowsEachLineWithItsPercentageAndBar) {
    load_numbered(3);
    std::vector<std::string> seen;
    // The status is already up to date when a line is written. The bar drops part cells: a third
    // of 20 is 6.67 and shows 6, two thirds is 13.3 and shows 13.
    print("", [&](RecordingPrinter& p) {
        p.on_write = [&] {
            const ScreenModel& s = headless().screen();
            seen.push_back(row_text(s, 6, 31, 34) + "|" + row_text(s, 10, 48, 50) + "|" +
                           std::to_string(bar_cells(s)));
        };
    });
    // One write a line, the form feed last.
    EXPECT_EQ(seen, (std::vector<std::string>{"   1| 33|6", "   2| 67|13", "   3|100|20",
                                              "   3|100|20"}));
}

// The percentage shown at each line against its rational value: 23 of 40 is 57.5, so 58.
TEST_F(Printing, ThePercentageDoneIsRoundedExactlyAtEveryLine) {
    for (long count : {40L, 199L, 5000L}) {
        load_numbered(static_cast<int>(count));
        long wrong = 0, checked = 0;
        std::string at_23;
        print("", [&](RecordingPrinter& p) {
            p.on_write = [&] {
                const ScreenModel& s = headless().screen();
                long printed = std::atol(row_text(s, 6, 31, 34).c_str());
                long shown = std::atol(row_text(s, 10, 48, 50).c_str());
                ++checked;
                // Says shown - 1/2 <= 100 * printed / count < shown + 1/2, multiplied by 2 * count
                // to stay in whole numbers. For 23 of 40, 58 passes as 4600 <= 4600 < 4680, while
                // 57 fails because 4600 < 4600 is false; halves go up.
                if (!(2 * count * shown - count <= 200 * printed &&
                      200 * printed < 2 * count * shown + count))
                    ++wrong;
                if (printed == 23) at_23 = row_text(s, 10, 48, 50);
            };
        });
        // Makes sure the hook ran for every line, as no writes at all would also give no wrong
        // ones.
        EXPECT_GE(checked, count) << count << " lines";
        EXPECT_EQ(wrong, 0) << count << " lines";
        if (count == 40) {
            EXPECT_EQ(at_23, " 58");
        }
    }
}

// The DOS program's fields held four digits of a 16-bit count; the count goes on past 65,535
// and its figures grow into their fields.
TEST_F(Printing, LinesPast65535AreAllPrintedAndCounted) {
    load_numbered(70000);
    print("@100000 x");  // 70 seconds of printing: the headless display's keys may not run out
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].ends_with("line 69999\r\nline 70000\r\n\f\r\n"));
    std::size_t breaks = 0;
    // A break follows a line's own end, so four line ends stand in a row. Stepping 6 bytes past a
    // match leaves just one of them, so each break counts once.
    for (std::size_t at = 0; (at = jobs[0].find("\r\n\r\n\r\n", at)) != std::string::npos; at += 6)
        ++breaks;
    EXPECT_EQ(breaks, 70000u / 63);
    const ScreenModel& s = final_screen();
    EXPECT_EQ(row_text(s, 6, 30, 35), " 70000");  // the fields' insides
    EXPECT_EQ(row_text(s, 6, 44, 49), " 70000");
    EXPECT_EQ(row_text(s, 10, 48, 50), "100");
}

// A long line goes whole to the printer; a Linux document as the page shows it: tabs as
// spaces, an overstruck character once.
TEST_F(Printing, ALineGoesWholeAndALinuxLineAsShown) {
    std::string long_line(300, 'w');
    load({long_line, "x"});
    print("");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], long_line + "\r\nx\r\n\f\r\n");

    // The tab after a fills up to column 8, giving seven spaces. Both B over B and U over an
    // underscore leave a single letter.
    TempDir dir;
    load_document(dir.write("man.txt", "a\tb\nB\bB_\bU\n").c_str());
    print("");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], "a       b\r\nBU\r\n\f\r\n");
}

TEST_F(Printing, ALetterDoesNotStopPrintingAndEscStopsAfterTheCurrentLine) {
    load_numbered(100);
    print("@5 a @10 Esc");  // a write takes 1 ms
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], numbered(1, 10) + "\f\r\n");
    EXPECT_EQ(row_text(final_screen(), 6, 31, 34), "  10");
    EXPECT_EQ(row_text(final_screen(), 10, 48, 50), " 10");
}

TEST_F(Printing, AnExtendedKeyIsTakenInTwoTurnsAndDoesNotStop) {
    load_numbered(30);
    print("@5 F1 @8 Esc");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], numbered(1, 8) + "\f\r\n");
}

TEST_F(Printing, AFailedWriteStopsAtThatLineWithTheReason) {
    load_numbered(100);
    EXPECT_EQ(print("@1000 x", [](RecordingPrinter& p) { p.fail_after(4, "out of paper"); }), 0);
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(unfinished, numbered(1, 4));
    const ScreenModel& s = final_screen();
    EXPECT_EQ(row_text(s, 6, 31, 34), "   5");
    EXPECT_EQ(row_text(s, 17, 1, 30), "Printing stopped: out of paper");
    EXPECT_EQ(s.attr_at(1, 17), 0x0C);
    EXPECT_EQ(row_text(s, 19, 1, 16), "Press any key...");
    EXPECT_EQ(keys_taken(), 1u);
}

TEST_F(Printing, AFailedHandOverIsShownToo) {
    load({"one"});
    print("@1000 x", [](RecordingPrinter& p) {
        // Each curly quote is three UTF-8 bytes but shows as one question mark, and the control
        // character shows as its escape. The blank expected in column 48 proves that the message
        // ends there.
        p.fail_after(-1,
                     "lp: \xe2\x80\x9c"
                     "default\xe2\x80\x9d destination\x07");
        p.refuse_hand_over = true;
    });
    EXPECT_EQ(unfinished, "one\r\n\f\r\n");
    EXPECT_EQ(row_text(final_screen(), 17, 1, 48),
              "Printing stopped: lp: ?default? destination\\x07 ");
}

TEST_F(Printing, WithNoPrinterAttachedItSaysSo) {
    load({"one"});
    // Goes round print, which would attach a printer and open the stream.
    run("@1000 x", [] {
        printer_stream = nullptr;
        print_document(viewer_state.lines, viewer_state.line_count);
    });
    EXPECT_EQ(row_text(final_screen(), 17, 1, 36), "Printing stopped: no printer on LPT1");
}

}  // namespace
}  // namespace zeph::testing
