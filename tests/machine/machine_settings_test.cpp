/*
 * Checks what a machine builds out of the settings it is given: whether its sound is silent, and
 * whether an FM card answers at its port.
 */
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "platform/ports/port_bus.h"
#include "tests/support/headless_run.h"

namespace zeph {
namespace {

// Scripts and tests run headless: ZEPH_AUDIO=auto plays nothing there.
TEST(MachineSettings, AutomaticAudioIsSilentOnTheHeadlessDisplay) {
    testing::HeadlessRun run("", Settings{});
    EXPECT_EQ(run.machine().settings().audio, Settings::Audio::automatic);
    EXPECT_TRUE(run.machine().audio().silent());
}

TEST(MachineSettings, TheFmCardIsThereWithOpl2AndItsPortsFloatWithNone) {
    const struct {
        Settings::Fm fm;
        bool card;
    } cases[] = {{Settings::Fm::opl2, true}, {Settings::Fm::none, false}};
    for (const auto& c : cases) {
        Settings settings;
        settings.fm = c.fm;
        Machine::Options options;
        options.intro_devices = true;
        testing::HeadlessRun run("", settings, options);
        EXPECT_EQ(run.machine().fm_card() != nullptr, c.card);
        // A port that nothing drives reads 0xFF, so the test demands 0xFF at 0x388 without the
        // card and some other value with it.
        EXPECT_EQ(inportb(0x388) == 0xFF, !c.card);
    }
}

}  // namespace
}  // namespace zeph
