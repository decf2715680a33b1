/*
 * Checks the conio calls on a headless machine whose keys come from a script and whose time is
 * virtual. Each test gives HeadlessRun a script, runs a small program body in it, and compares key
 * codes, exit status, output, clock times or recorded tones. In the scripts here, a key after
 * @1000 arrives at 1000 ms. Checks on how a program ends stand after run(), because the body does
 * not get that far.
 */
#include "console/conio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/headless/headless_display.h"
#include "machine/machine.h"
#include "platform/audio/audio_output.h"
#include "platform/core/program_exit.h"
#include "tests/support/headless_run.h"

namespace zeph {
namespace {

using zeph::testing::HeadlessRun;

TEST(Conio, ExtendedKeysComeAsTwoCodes) {
    HeadlessRun run("a PgDn Esc");
    int codes[4] = {};
    int status = run.run([&] {
        // Three keys fill four codes, since PgDn gives 0 and then its scan code 81.
        for (int& c : codes) c = getch();
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(codes[0], 'a');
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(codes[2], 81);
    EXPECT_EQ(codes[3], 27);
    EXPECT_EQ(run.display().snapshots_taken(), 4);  // one per key, one at the end
}

TEST(Conio, KbhitSeesTheHeldScanCode) {
    HeadlessRun run("Up");
    run.run([&] {
        EXPECT_TRUE(kbhit());
        EXPECT_EQ(getch(), 0);
        // The script has no more keys, but the second half of Up is still to be read, so kbhit()
        // must report it.
        EXPECT_TRUE(kbhit());
        EXPECT_EQ(getch(), 72);
        EXPECT_FALSE(kbhit());
        return 0;
    });
}

TEST(Conio, OutOfKeysEndsWithStatus3) {
    HeadlessRun run("");
    // getch() has nothing to return here, so the status comes from the machine ending the program,
    // not from the lambda.
    EXPECT_EQ(run.run([] { return getch(); }), 3);
}

TEST(Conio, PollingLongAfterTheLastKeyIsOutOfKeys) {
    HeadlessRun run("a");
    std::uint64_t polls = 0;
    int status = run.run([&] {
        getch();
        while (!kbhit()) {
            ++polls;
            delay(1000);
        }
        return 0;
    });
    EXPECT_EQ(status, 3);
    // The empty polls fall at 0 to 60 seconds after the key, which makes 61; the run ends before
    // another is counted.
    EXPECT_EQ(polls, 61u);  // a short poll loop after the script still runs to its end
}

TEST(Conio, CtrlBreakWithTheCheckOnEndsWithCaret) {
    HeadlessRun run("x @100 CtrlBreak");
    int status = run.run([] {
        cputs("before\r\n");
        getch();
        getch();  // the break arrives while the program waits
        cputs("never");
        return 0;
    });
    EXPECT_EQ(status, 255);
    // The text after the break is missing, ^C stands on its own line, and the program's CR LF
    // comes out as a single newline.
    EXPECT_EQ(run.output(), "before\n^C\n");
}

TEST(Conio, CtrlBreakWithTheCheckOffIsCode3) {
    HeadlessRun run("CtrlBreak");
    run.run([] {
        // With the check off, the break is an ordinary key to the program and does not end it.
        setcbrk(0);
        EXPECT_EQ(getch(), 3);
        return 0;
    });
}

TEST(Conio, CtrlBreakCutsADelayShort) {
    HeadlessRun run("@500 CtrlBreak");
    std::uint64_t at = 0;
    int status = run.run([&] {
        // delay() does not return here, so the time has to be taken while the stack unwinds. The
        // destructor does that, which also shows that the exit runs the destructors of the
        // program's locals.
        struct Stamp {
            std::uint64_t& at;
            Clock& clock;
            ~Stamp() { at = clock.now_ms(); }
        } stamp{at, run.clock()};
        delay(2000);
        return 0;
    });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(at, 500u);
}

TEST(Conio, DelayRunsTheVirtualClock) {
    HeadlessRun run("@1500 Esc");
    run.run([&] {
        // Esc comes due at 1500 ms, in the middle of the wait; an ordinary key must not shorten
        // it.
        delay(2000);
        EXPECT_EQ(run.clock().now_ms(), 2000u);
        return 0;
    });
}

TEST(Conio, DeferredKeysWaitForTheClock) {
    HeadlessRun run("a @1000 b");
    run.run([&] {
        Clock& clock = run.clock();
        EXPECT_EQ(getch(), 'a');
        // b is not due yet, and kbhit() does not move the clock to it. The getch() after it does
        // wait, which takes the clock to 1000 ms.
        EXPECT_FALSE(kbhit());
        EXPECT_EQ(getch(), 'b');
        EXPECT_EQ(clock.now_ms(), 1000u);
        return 0;
    });
}

TEST(Conio, PlainLinesFlowAndAFullScreenLeavesItsRows) {
    HeadlessRun run("");
    run.run([] {
        cprintf("%-6s|%4d\r\n", "ab", 42);
        clrscr();
        gotoxy(3, 2);
        cputs("final \x10");
        return 0;
    });
    // The plain line appears as printed. The full screen then gives its empty first row and its
    // second row, where column 3 leaves two spaces; character 10h comes out as a triangle.
    EXPECT_EQ(run.output(), "ab    |  42\n\n  final \u25BA\n");
}

TEST(Conio, DiskChangeKeyIsTheHostsOwn) {
    HeadlessRun run("CtrlF4 a CtrlF4");
    int changes = 0;
    run.machine().set_disk_change([&] { ++changes; });
    run.run([&] {
        // The first read handles the disk change and goes on to the next key, so the program sees
        // no code for it.
        EXPECT_EQ(getch(), 'a');
        EXPECT_EQ(changes, 1);
        // This read makes the second change and then finds the script empty, so that change is
        // checked after the run.
        getch();
        return 0;
    });
    EXPECT_EQ(changes, 2);
}

TEST(Conio, DiskChangeWaitsForTheNextKeyRead) {
    HeadlessRun run("a CtrlF4 b");
    int changes = 0;
    run.machine().set_disk_change([&] { ++changes; });
    run.run([&] {
        getch();
        cputs("copying disk 1");  // output checks for Ctrl-Break, and changes no disk
        delay(500);
        EXPECT_EQ(changes, 0);
        getch();
        EXPECT_EQ(changes, 1);
        return 0;
    });
}

TEST(Conio, SpeakerTonesAreRecorded) {
    HeadlessRun run("");
    run.run([] {
        sound(620);
        delay(100);
        nosound();
        return 0;
    });
    ASSERT_EQ(run.machine().speaker().tones().size(), 1u);
    EXPECT_EQ(run.machine().speaker().tones()[0].hz, 620u);
    // The clock is virtual, so the length is exact and needs no tolerance.
    EXPECT_EQ(run.machine().speaker().tones()[0].length_ms, 100u);
}

// A device that plays in real time: what it was given, block by block, and when.
class DeviceSink final : public AudioSink {
  public:
    explicit DeviceSink(const Clock& clock) : clock_(clock) {}
    void play(const std::int16_t* samples, std::size_t count) override {
        blocks.push_back({clock_.now_us(), std::vector<std::int16_t>(samples, samples + count)});
    }
    bool real_time() const override { return true; }

    struct Block {
        std::uint64_t at_us;
        std::vector<std::int16_t> samples;
    };
    std::vector<Block> blocks;

  private:
    const Clock& clock_;
};

TEST(Conio, ADeviceIsFedThroughoutALongTone) {
    HeadlessRun run("");
    auto sink = std::make_unique<DeviceSink>(run.clock());
    // The output takes ownership of the sink below; this reference keeps the recorded blocks
    // within reach for as long as audio lives.
    DeviceSink& device = *sink;
    AudioOutput audio(run.clock(), std::move(sink));
    audio.add_source(run.machine().speaker());
    // As the machine hangs a real-time output on its clock.
    run.clock().set_hook([&](std::uint64_t now_us) { audio.advance_to(now_us); }, 20'000);
    run.run([] {
        sound(600);
        delay(500);
        nosound();
        delay(100);
        return 0;
    });
    // The hook refers to audio, which is destroyed before run and its clock, so it must not stay
    // set.
    run.clock().set_hook(nullptr);
    // Fed every 20 ms of the wait, never more at once than a cushion's worth.
    std::size_t total = 0, tone = 0;
    std::uint64_t last_us = 0;
    for (const auto& b : device.blocks) {
        // One sample more than 20 ms' worth is allowed, for rounding at the block's edges.
        EXPECT_LE(b.samples.size(), std::size_t(AudioOutput::sample_rate / 50) + 1);
        EXPECT_LE(b.at_us - last_us, 20'000u);
        last_us = b.at_us;
        total += b.samples.size();
        // The square wave has no zero samples, so counting the others measures how long the tone
        // was heard.
        for (std::int16_t v : b.samples) tone += v != 0;
    }
    // 500 ms of tone and 100 ms of silence make 0.6 s in all, within two samples.
    EXPECT_NEAR(double(total), 0.6 * AudioOutput::sample_rate, 2.0);
    EXPECT_NEAR(double(tone), 0.5 * AudioOutput::sample_rate, 2.0);
    // The speaker records the tone whatever the output.
    ASSERT_EQ(run.machine().speaker().tones().size(), 1u);
    EXPECT_EQ(run.machine().speaker().tones()[0].length_ms, 500u);
}

}  // namespace
}  // namespace zeph
