// The presentation on the emulated VGA, headless: what stands in the planes and the DAC, how
// long each phase lasts, and how a key ends it.
#include <gtest/gtest.h>

#include "intro/private/intro_music.h"
#include "tests/intro/intro_run.h"

namespace zeph::testing {
namespace {

using namespace intro;

// Checks the presentation by timing one key to a chosen frame and looking at the machine when that
// key is taken. Each test scripts the key, registers its look or its hooks, and only then calls
// presentation(), which runs set-up and frames until the key's closing wipe is over. A look inside
// on_key therefore sees planes, DAC and intro globals mid-run, while checks after presentation()
// see the final state.
TEST(IntroFrames, AfterTheWipeInBothPagesHoldEveryGlyphOfPageOne) {
    IntroRun run(key_at_frame(40));
    // A failed ASSERT leaves only the lambda, and a lambda that never ran would fail nothing, so
    // the flag proves that the look took place.
    bool looked = false;
    run.on_key([&] {
        looked = true;
        ASSERT_EQ(run.vga().frame_number(), 40u);
        ASSERT_EQ(wipe_column, 40);
        for (std::uint16_t page : {0, 8000}) {
            for (int row = 0; row < 200; ++row) {
                for (int k = 0; k < 40; ++k) {
                    std::uint8_t expected = 0;
                    int line = (row - 4) / 16, glyph_row = (row - 4) % 16;
                    if (row >= 4 && line < 12) {
                        char c = intro_text[line * 40 + k];
                        expected = text_font[(c - 0x20) * 16 + glyph_row];
                    }
                    std::uint16_t at = page + row * 40 + k;
                    ASSERT_EQ(run.vga().plane(0, at), expected) << page << " " << row << " " << k;
                    ASSERT_EQ(run.vga().plane(1, at), expected) << page << " " << row << " " << k;
                }
            }
        }
    });
    run.presentation();
    EXPECT_TRUE(looked);
}

TEST(IntroFrames, EachRowCarriesExactlyOneStarAtItsPositionAndColour) {
    const int frame = 40;
    IntroRun run(key_at_frame(frame));
    run.on_key([&] {
        for (int i = 0; i < STAR_COUNT; ++i) {
            // The speed, 1 to 3 pixels a frame, is also the star's colour: bit 0 goes to plane 2
            // and bit 1 to plane 3.
            int s = 1 + i % 3;
            // The remainder of a negative number is negative, so 320 is added before the second
            // one. A start of 50 at speed 3 gives 50 - 120 = -70, which wraps to 250: byte 31,
            // pixel 2.
            int x = ((star_start[i] - frame * s) % 320 + 320) % 320;  // drawn in this frame
            for (int byte = 0; byte < 40; ++byte) {
                std::uint16_t at = page_offset + i * 40 + byte;
                std::uint8_t bit = byte == x / 8 ? pixel_mask[x % 8] : 0;
                EXPECT_EQ(run.vga().plane(2, at), (s & 1) ? bit : 0) << i << " " << byte;
                EXPECT_EQ(run.vga().plane(3, at), (s & 2) ? bit : 0) << i << " " << byte;
            }
        }
    });
    run.presentation();
}

TEST(IntroFrames, TextColourIsTheStartUpColourForFourFramesThenTheRamp) {
    struct Case {
        int frame;
        Rgb6 text, text_over_star;
    };
    const Case cases[] = {{0, {63, 32, 63}, {63, 0, 32}},
                          {3, {63, 32, 63}, {63, 0, 32}},
                          {4, {48, 48, 48}, {48, 48, 48}},
                          {8, {48, 48, 48}, {48, 48, 48}},
                          {9, {47, 48, 48}, {47, 48, 48}}};
    for (const Case& c : cases) {
        IntroRun run(key_at_frame(c.frame));
        run.on_key([&] {
            // Read as plane bits, 1 and 2 are text and 4 and 8 are stars, so 7, 11 and 15 are full
            // text over each star colour.
            for (int entry : {2, 6, 10, 14, 3}) EXPECT_EQ(run.vga().dac(entry), c.text) << c.frame;
            for (int entry : {7, 11, 15})
                EXPECT_EQ(run.vga().dac(entry), c.text_over_star) << c.frame;
            EXPECT_EQ(run.vga().dac(4), (Rgb6{16, 16, 16}));  // stars are never cycled
        });
        run.presentation();
    }
}

TEST(IntroFrames, PhasesLast41And720And41And72FramesThenThePagesAlternate) {
    struct Case {
        int frame;
        int phase;
        std::uint16_t text_page;
        std::int16_t wipe_column;
        std::uint16_t hold_frames;
    };
    // One page takes 41 + 720 + 41 + 72 = 874 frames, so frame 874 matches frame 0 except for the
    // page. text_page moves on by 480 characters (12 lines of 40) as the wipe-out begins, not when
    // the next page is shown.
    const Case cases[] = {
        {0, PHASE_SHOW, 0, 0, 720},      {40, PHASE_SHOW, 0, 40, 720},
        {41, PHASE_SHOW, 0, 40, 719},    {760, PHASE_SHOW, 0, 40, 0},
        {761, PHASE_CLEAR, 480, 0, 72},  {801, PHASE_CLEAR, 480, 40, 72},
        {802, PHASE_CLEAR, 480, 40, 71}, {873, PHASE_CLEAR, 480, 40, 0},
        {874, PHASE_SHOW, 480, 0, 720},  {1634, PHASE_SHOW, 480, 40, 0},
        {1635, PHASE_CLEAR, 0, 0, 72},
    };
    for (const Case& c : cases) {
        IntroRun run(key_at_frame(c.frame));
        KeyMoment m;
        // The state is copied here because the closing wipe goes on changing it after the key.
        run.on_key([&] { m = run.moment(); });
        run.presentation();
        EXPECT_EQ(m.frame, static_cast<std::uint64_t>(c.frame));
        EXPECT_EQ(m.phase, c.phase) << c.frame;
        EXPECT_EQ(m.text_page, c.text_page) << c.frame;
        EXPECT_EQ(m.wipe_column, c.wipe_column) << c.frame;
        EXPECT_EQ(m.hold_frames, c.hold_frames) << c.frame;
    }
}

TEST(IntroFrames, AKeyEndsThePresentationAfterTheClosingWipe) {
    struct Case {
        const char* when;
        std::string keys;
        std::uint64_t frames;
        std::uint16_t text_page;
    };
    // A key in frame n has n + 1 frames behind it; the closing wipe adds the rest. From column 0
    // that is 41 frames; at frame 770 the wipe-out has done column 9, leaving 10 to 40, which is
    // 31.
    const Case cases[] = {
        {"before the first frame", "Space", 42, 0},
        {"during the wipe-in: wiped out from column 0", key_at_frame(20), 21 + 41, 0},
        {"during the hold", key_at_frame(100), 101 + 41, 0},
        {"in the frame the hold runs out: page kept", key_at_frame(760), 761 + 41, 0},
        {"during the wipe-out: continued from column 9", key_at_frame(770), 771 + 31, 480},
        {"during the blank: one more frame", key_at_frame(850), 851 + 1, 480},
    };
    for (const Case& c : cases) {
        IntroRun run(c.keys);
        run.presentation();
        EXPECT_EQ(run.frames(), c.frames) << c.when;
        EXPECT_EQ(wipe_column, 40) << c.when;
        EXPECT_EQ(text_page, c.text_page) << c.when;
        EXPECT_TRUE(run.text_planes_clear(0)) << c.when;
        EXPECT_TRUE(run.text_planes_clear(8000)) << c.when;
        EXPECT_TRUE(run.machine().devices()->cpu().interrupts_enabled()) << c.when;
    }
}

TEST(IntroFrames, InterruptsAreOffForTheFrameWorkAndOnForTheKeyPoll) {
    IntroRun run(key_at_frame(30));
    // The total is checked as well, since zero waits with interrupts enabled would also hold if
    // the hook never ran.
    int waits = 0, waits_enabled = 0;
    run.vga().set_poll_wait_hook([&] {
        ++waits;
        if (run.devices().cpu().interrupts_enabled()) ++waits_enabled;
    });
    bool enabled_at_key = false;
    run.on_key([&] { enabled_at_key = run.devices().cpu().interrupts_enabled(); });
    run.presentation();
    // The retrace's start and end in every frame, but the first frame found its retrace on.
    EXPECT_EQ(waits, 2 * (31 + 41) - 1);
    EXPECT_EQ(waits_enabled, 0);
    EXPECT_TRUE(enabled_at_key);
}

}  // namespace
}  // namespace zeph::testing
