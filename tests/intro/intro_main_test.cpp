// The intro as the executable runs it: the checks and their messages, the state it leaves for
// the viewer, the launch stub.
#include <gtest/gtest.h>

#include <cstring>

#include "console/conio.h"
#include "platform/core/program_exit.h"
#include "platform/fm/fm_card.h"
#include "tests/intro/intro_run.h"

namespace zeph::testing {
namespace {

Settings with(Settings::Cpu cpu, Settings::Video video) {
    Settings s;
    s.cpu = cpu;
    s.video = video;
    return s;
}

TEST(IntroMain, ARefusalPrintsItsMessageAndLeavesTheScreenAsItWas) {
    struct Case {
        Settings settings;
        const char* message;
    };
    const Case cases[] = {
        {with(Settings::Cpu::i8086, Settings::Video::vga),
         "This intro requires an 80286 or higher"},
        {with(Settings::Cpu::i8086, Settings::Video::ega),
         "This intro requires an 80286 or higher"},
        {with(Settings::Cpu::i286, Settings::Video::ega), "This intro requires a VGA card"},
    };
    for (const Case& c : cases) {
        IntroRun run("", c.settings);
        run.screen().gotoxy(1, 3);  // where the shell left the cursor
        run.run([] { intro::intro_main(); });
        EXPECT_EQ(run.output(), std::string(c.message) + "\n");
        EXPECT_EQ(row_text(run.screen(), 3).substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(run.screen().cursor_row(), 4);
        EXPECT_EQ(run.screen().cursor_column(), 1);
        EXPECT_FALSE(run.machine().console().full_screen());  // no mode was set
        EXPECT_EQ(run.devices().video_bios().get_mode().mode, 0x03);
        EXPECT_TRUE(run.devices().cpu().interrupts_enabled());
        EXPECT_EQ(run.vga().frame_number(), 0u);  // no frame was waited for
    }
}

TEST(IntroMain, AfterTheIntroTheTextModeIsBackAndKeysOfTheClosingWipeAreLeft) {
    // Space ends the intro in frame 100; x and y come during its closing wipe.
    IntroRun run(key_at_frame(100) + " " + key_at_frame(110, "x") + " " + key_at_frame(120, "y"));
    run.screen().gotoxy(10, 10);
    std::string left;
    run.run([&] {
        intro::intro_main();
        left += static_cast<char>(getch());
        left += static_cast<char>(getch());
    });
    EXPECT_EQ(left, "xy");
    EXPECT_EQ(run.devices().video_bios().get_mode().mode, 0x03);
    EXPECT_FALSE(run.vga().graphics_mode());
    EXPECT_TRUE(run.devices().cpu().interrupts_enabled());
    EXPECT_EQ(run.screen().cursor_row(), 1);  // a fresh text screen
    EXPECT_EQ(row_text(run.screen(), 10), std::string(80, ' '));
    EXPECT_EQ(run.output(), "");  // nothing printed, and a blank final screen leaves no rows
}

TEST(IntroMain, TheCardIsSilentWhenTheIntroEnds) {
    IntroRun run(key_at_frame(300));
    run.run([] { intro::intro_main(); });
    FmCard* fm = run.devices().fm_card();
    ASSERT_NE(fm, nullptr);
    for (int channel = 0; channel < 9; ++channel)
        EXPECT_EQ(fm->reg(0xB0 + channel) & 0x20, 0) << channel;  // key off
}

TEST(IntroMain, WithoutACardNothingIsWrittenToItsPortsAfterTheDetection) {
    Settings s;
    s.fm = Settings::Fm::none;
    IntroRun run(key_at_frame(50), s);
    int writes = 0, writes_before_first_frame = -1;
    run.machine().ports().claim(
        0x388, 0x389, [](std::uint16_t) { return std::uint8_t{0xFF}; },
        [&](std::uint16_t, std::uint8_t) { ++writes; });
    run.vga().set_poll_wait_hook([&] {
        if (writes_before_first_frame < 0) writes_before_first_frame = writes;
    });
    run.run([] { intro::intro_main(); });
    EXPECT_EQ(intro::music_off, 1);
    EXPECT_GT(writes_before_first_frame, 0);  // the detection
    EXPECT_EQ(writes, writes_before_first_frame);
    EXPECT_EQ(run.frames(), 51u + 41u);  // the same frames as with music
}

TEST(IntroMain, WithACardTheSongPlaysDuringTheFrames) {
    IntroRun run(key_at_frame(50));
    run.devices().fm_card()->set_logging(true);
    run.run([] { intro::intro_main(); });
    EXPECT_EQ(intro::music_off, 0);
    // Key-ons (B0h-B8h with bit 5) while the frames run, from the song's ticks.
    int notes = 0;
    for (const FmCard::RegisterWrite& w : run.devices().fm_card()->log())
        if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20) && w.time_ns > 1'500'000) ++notes;
    EXPECT_GT(notes, 0);
    EXPECT_EQ(run.frames(), 51u + 41u);
}

// The viewer's start-up as the stub enters it: what it was given and the machine's state.
ProgramArgs viewer_got;
bool viewer_entered = false;
bool viewer_interrupts = false;
std::uint8_t viewer_mode = 0;
void record_viewer(const ProgramArgs& args) {
    viewer_got = args;
    viewer_entered = true;
    viewer_interrupts = Active<Cpu>::get().interrupts_enabled();
    viewer_mode = video_get_mode().mode;
    dos_exit(0);
}

TEST(IntroLaunch, TheViewerGetsTheWholeCommandLineAndTheIntroA32ByteCopy) {
    IntroRun run("Space");
    ProgramArgs args{"miravel", {"a-rather-long-document-name.txt", "14", "1"}};
    viewer_entered = false;
    int status = run.run([&] { intro::intro_launch(args, record_viewer); });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(viewer_entered);
    EXPECT_EQ(viewer_got.params, args.params);
    EXPECT_TRUE(viewer_interrupts);
    EXPECT_EQ(viewer_mode, 0x03);
    const std::string tail = " a-rather-long-document-name.txt 14 1";
    EXPECT_EQ(intro::intro_prefix[0x80], tail.size());
    EXPECT_EQ(std::string(intro::intro_prefix.begin() + 0x81, intro::intro_prefix.begin() + 0xA0),
              tail.substr(0, 31));
    EXPECT_EQ(intro::intro_prefix[0xA0], 0);
    EXPECT_EQ(run.vga().frame_number() + 1, 42u);  // the intro ran, ended by its key
}

TEST(IntroLaunch, TheViewerStartsAfterARefusalToo) {
    struct Case {
        Settings settings;
        const char* message;
    };
    const Case cases[] = {
        {with(Settings::Cpu::i8086, Settings::Video::vga),
         "This intro requires an 80286 or higher\n"},
        {with(Settings::Cpu::i286, Settings::Video::ega), "This intro requires a VGA card\n"},
    };
    for (const Case& c : cases) {
        IntroRun run("", c.settings);
        ProgramArgs args{"miravel", {"doc.txt"}};
        viewer_entered = false;
        run.run([&] { intro::intro_launch(args, record_viewer); });
        EXPECT_TRUE(viewer_entered);
        EXPECT_EQ(run.output(), c.message);
    }
}

}  // namespace
}  // namespace zeph::testing
