#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace zeph {
namespace {

// A screen output that notes when the console presents.
class PresentLog final : public ScreenOutput {
  public:
    void present(ScreenModel& screen) override { shown.push_back(screen.generation()); }
    void plain_write(std::uint8_t, std::uint8_t) override {}
    void enter_full_screen() override {}
    void finish(const ScreenModel&, bool) override {}
    std::vector<std::uint64_t> shown;  // the screen's generation at each present
};

// Keys always waiting, on a clock the test moves.
class Keys final : public KeyInput {
  public:
    explicit Keys(Clock& clock) : clock_(clock) {}
    std::optional<Key> peek_key() override { return std::nullopt; }
    bool break_waiting() override { return false; }
    bool wait_break_until(std::uint64_t t) override {
        clock_.sleep_until_us(t);
        return false;
    }
    Key take_key(const ScreenModel&) override { return ascii_key('k'); }
    void flush_keys() override {}

  private:
    Clock& clock_;
};

struct Fixture {
    VirtualClock clock;
    PresentLog output;
    Keys keys{clock};
    Console console{output, keys, clock};
    Fixture() {
        console.full_screen_op();
        console.getch();  // the start: one present
        output.shown.clear();
    }
    void write(const char* text) { console.write(text); }
    void advance_ms(unsigned ms) { clock.sleep_ms(ms); }
};

TEST(ConsoleCadence, ABurstOfOutputGoesOutWholeAtTheWait) {
    Fixture f;
    f.write("Copying files,   0% complete");
    f.advance_ms(5);
    f.write(" |");
    EXPECT_TRUE(f.output.shown.empty());
    f.console.getch();
    ASSERT_EQ(f.output.shown.size(), 1u);
    EXPECT_EQ(f.output.shown[0], f.console.screen().generation());
}

TEST(ConsoleCadence, OutputWaitingAFrameIsShownWhileTheProgramWorks) {
    Fixture f;
    f.write("Creating Swap File ...");
    f.console.keep_shown();  // a transfer at once: too soon
    EXPECT_TRUE(f.output.shown.empty());
    f.advance_ms(Console::kFrameUs / 1000);
    f.console.keep_shown();  // a transfer a frame later: shown, without any wait
    ASSERT_EQ(f.output.shown.size(), 1u);
    f.advance_ms(100);
    f.console.keep_shown();  // nothing new: nothing sent
    EXPECT_EQ(f.output.shown.size(), 1u);
}

TEST(ConsoleCadence, AtMostOneUpdateAFrameWhilePolling) {
    Fixture f;
    f.advance_ms(100);
    for (int line = 0; line < 50; ++line) {  // a print loop: a line a millisecond
        f.write("x");
        f.console.kbhit();
        f.advance_ms(1);
    }
    // The first poll shows at once (at 100 ms), then one a frame (at 125 ms).
    EXPECT_EQ(f.output.shown.size(), 2u);
}

// A host that reads the screen sees whole texts: the change hook runs when a busy device calls
// keep_shown and before each update and key wait, never between the characters of a write,
// even when a frame's time passes inside it.
TEST(ConsoleCadence, TheChangeHookSeesWholeTextsAndEachKeyWait) {
    Fixture f;
    std::vector<std::string> seen;
    f.console.set_change_hook([&](const ScreenModel& s) {
        std::string row;
        for (int c = 1; c <= 14; ++c) row += static_cast<char>(s.char_at(c, 1));
        seen.push_back(row);
    });
    int waits = 0;
    f.console.set_key_wait_hook([&] { ++waits; });
    f.console.screen().gotoxy(1, 1);
    f.write("Copying");
    f.advance_ms(30);
    f.write(" files,");
    EXPECT_TRUE(seen.empty());
    f.console.keep_shown();
    f.console.keep_shown();  // nothing new
    ASSERT_EQ(seen, std::vector<std::string>{"Copying files,"});
    f.console.getch();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(waits, 1);
}

}  // namespace
}  // namespace zeph
