/*
 * Checks the installer's screen routines by running them on a headless machine and reading back
 * characters, colour attributes, returned key codes and speaker tones. Drawing tests set text
 * colours first where they check attributes, then compare rows by 1-based column and row. The
 * error box tests build on the rest: error clears the text area before it draws, and clearerror
 * then takes away just the box.
 */
#include "install/screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "console/conio.h"
#include "install/error_box.h"
#include "tests/install/install_fixture.h"
#include "tests/support/case_name.h"

namespace install {
namespace {

using testing::InstallRun;

struct KeyCase {
    // A key script: a key name, a single character, or # followed by a character code.
    const char* script;
    int key;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.script;
}

class GetkeyTest : public ::testing::TestWithParam<KeyCase> {};

// Extended keys come back as their PC scan code plus 255, which keeps them apart from character
// codes: F1 is scan code 59 and gives 314, Home is 71 and gives 326. Character 224 is returned
// unchanged.
TEST_P(GetkeyTest, UpperCasesLettersAndShiftsExtendedKeys) {
    InstallRun run(GetParam().script);
    int key = 0;
    run([&] { key = getkey(); });
    EXPECT_EQ(key, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Keys, GetkeyTest,
                         ::testing::Values(KeyCase{"a", 'A'}, KeyCase{"z", 'Z'}, KeyCase{"B", 'B'},
                                           KeyCase{"7", '7'}, KeyCase{".", '.'},
                                           KeyCase{"#224", 224}, KeyCase{"Enter", 13},
                                           KeyCase{"Esc", 27}, KeyCase{"Backspace", 8},
                                           KeyCase{"Home", 326}, KeyCase{"Left", 330},
                                           KeyCase{"Right", 332}, KeyCase{"End", 334},
                                           KeyCase{"Del", 338}, KeyCase{"F1", 314}),
                         zeph::testing::named_by([](const KeyCase& c) {
                             return std::string(c.script) + " gives " + std::to_string(c.key);
                         }));

TEST(Drawbox, DrawsADoubleFrameAndLeavesYellow) {
    InstallRun run("");
    run([&] {
        textbackground(BLUE);
        textcolor(WHITE);
        gotoxy(3, 3);
        cputs("x");
        // The arguments are left, right, top and bottom, then the frame colour. The cursor is not
        // restored: it stays just after the right bar of row 4, which is why "y" lands in column
        // 7.
        drawbox(2, 6, 2, 5, LIGHTCYAN);
        cputs("y");
    });
    // The bytes are the double-line characters of code page 437.
    EXPECT_EQ(run.row(2, 2, 6), "\xC9\xCD\xCD\xCD\xBB");
    // The "x" written beforehand survives, so drawbox draws the border without clearing the
    // inside.
    EXPECT_EQ(run.row(3, 2, 6), "\xBAx  \xBA");
    EXPECT_EQ(run.row(4, 2, 6), "\xBA   \xBA");
    EXPECT_EQ(run.row(5, 2, 6), "\xC8\xCD\xCD\xCD\xBC");
    // attr_at takes the column before the row. The high digit is the background and the low digit
    // the text colour, so 0x1B is light cyan on blue.
    EXPECT_EQ(run.screen().attr_at(2, 2), 0x1B);
    EXPECT_EQ(run.screen().attr_at(7, 4), 0x1E);  // "y" behind the right bar, in yellow
}

TEST(Screens, FirstScreenAndTheDirectoryScreen) {
    InstallRun run("");
    std::string after_second[2];
    run([&] {
        textbackground(BLUE);
        textcolor(YELLOW);
        drawscreen1();
        drawscreen2();
    });
    // Both screens were drawn before this check, so the title from the first must outlast the
    // second.
    EXPECT_EQ(run.row(3, 26, 55), "Zeph Hard Disk Install Program");
    EXPECT_EQ(run.screen().attr_at(26, 3), 0x1F);
    EXPECT_EQ(run.screen().attr_at(24, 2), 0x13);
    EXPECT_EQ(run.text(7), std::string(20, ' ') + "Enter the Hard Disk Drive and Directory");
    EXPECT_EQ(run.text(8), std::string(20, ' ') + " where you would like to install Zeph");
    EXPECT_EQ(run.row(16, 15, 65), "Press ENTER to continue or ESC to quit installation");
    // The credit starts in column 14 and the frame's right side is column 72. At 57 characters it
    // ends in column 70, leaving one blank before the bar.
    EXPECT_LE(std::strlen(CREDIT_LINE), 57u);
    EXPECT_EQ(run.row(23, 14, 13 + std::strlen(CREDIT_LINE)), CREDIT_LINE);
    EXPECT_EQ(run.row(22, 12, 12), "\xC9");
    EXPECT_EQ(run.row(24, 72, 72), "\xBC");
}

TEST(Cleartext, ClearsRows7To24Only) {
    InstallRun run("");
    run([&] {
        // Marks every row so that both edges of the cleared area show: 6 and 25 must keep their
        // text while 7 and 24 lose it.
        for (int row = 1; row <= 25; ++row) {
            gotoxy(1, row);
            cputs("text");
        }
        cleartext();
    });
    EXPECT_EQ(run.text(6), "text");
    EXPECT_EQ(run.text(7), "");
    EXPECT_EQ(run.text(24), "");
    EXPECT_EQ(run.text(25), "text");
}

TEST(Sysbeep, SoundsSixHundredHertzForHalfASecond) {
    InstallRun run("");
    run([] { sysbeep(); });
    // ASSERT stops the test here if no tone was recorded, so the indexing below cannot run past
    // the end.
    ASSERT_EQ(run.run->machine().speaker().tones().size(), 1u);
    EXPECT_EQ(run.run->machine().speaker().tones()[0].hz, 600u);
    EXPECT_EQ(run.run->machine().speaker().tones()[0].length_ms, 500u);
}

// The frame is four columns wider than the shown text, for a blank and a bar on each side, and
// starts at (80 - width) / 2 rounded down. An 18-character message gives width 22 and columns 29
// to 50; a 41-character one gives width 45 and starts at 17.
struct BoxCase {
    std::string message;
    int left, right;  // the frame's columns
    std::string shown;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.message;
}

class ErrorBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxTest, CentresTheMessageInItsFrame) {
    const BoxCase& c = GetParam();
    InstallRun run("");
    run([&] {
        textbackground(BLUE);
        textcolor(YELLOW);
        error(c.message.c_str());
    });
    int x = c.left + 2;
    EXPECT_EQ(run.row(22, x, x + c.shown.size() - 1), c.shown);
    EXPECT_EQ(run.row(21, c.left, c.left), "\xC9");
    EXPECT_EQ(run.row(21, c.right, c.right), "\xBB");
    EXPECT_EQ(run.row(23, c.left, c.left), "\xC8");
    EXPECT_EQ(run.row(23, c.right, c.right), "\xBC");
    EXPECT_EQ(run.row(22, c.left, c.left), "\xBA");
    EXPECT_EQ(run.row(22, c.right, c.right), "\xBA");
    // The title keeps the same columns whatever the width of the frame.
    EXPECT_EQ(run.row(21, 37, 43), " Error ");
    EXPECT_EQ(run.screen().attr_at(37, 21), 0x14);
    EXPECT_EQ(run.screen().attr_at(c.left, 21), 0x1D);
    EXPECT_EQ(run.screen().attr_at(x, 22), 0x1C);
    // Title, frame and message each have their own colour, but later output must be back in yellow
    // on blue.
    EXPECT_EQ(run.screen().attribute(), 0x1E);
}

// The length matters: after the 34-character "Error trying" prefix it makes exactly 74 and fits,
// while the 41-character "File exists" prefix makes 81 and is cut to 71 plus three dots.
const std::string long_path = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\E";  // 40 characters

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTest,
    ::testing::Values(
        BoxCase{"Not the right disk", 29, 50, "Not the right disk"},
        BoxCase{"Not enough free space on hard disk. At least 19 MB are needed.", 7, 72,
                "Not enough free space on hard disk. At least 19 MB are needed."},
        BoxCase{"Make sure the disk is firmly in the drive", 17, 61,
                "Make sure the disk is firmly in the drive"},
        BoxCase{"Error trying to create directory: " + long_path, 1, 78,
                "Error trying to create directory: " + long_path},
        // Too wide for the screen: cut to 74 characters so that the frame stays on it.
        BoxCase{"File exists with same name as directory: " + long_path, 1, 78,
                ("File exists with same name as directory: " + long_path).substr(0, 71) + "..."}),
    zeph::testing::named_by([](const BoxCase& c) {
        // Keeps the message up to its first full stop or colon, which leaves long_path out of the
        // name. With neither present, find_first_of returns npos and substr keeps the whole
        // message.
        return c.message.substr(0, c.message.find_first_of(".:")) +
               (c.shown == c.message ? "" : " cut");
    }));

TEST(ErrorBox, ASecondMessageReplacesAWiderFirst) {
    InstallRun run("");
    run([&] {
        error("Not enough free space on hard disk. At least 19 MB are needed.");
        error("Not the right disk");
    });
    // The first box spans columns 7 to 72 and the second 29 to 50. Comparing the whole trimmed row
    // from column 1 would reveal remains of the first on either side.
    EXPECT_EQ(run.text(21), std::string(28, ' ') + "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD" + " Error " +
                                std::string(6, '\xCD') + "\xBB");
    EXPECT_EQ(run.text(22), std::string(28, ' ') + "\xBA Not the right disk \xBA");
}

TEST(ErrorBox, ClearerrorRemovesTheBoxAndNothingElse) {
    InstallRun run("");
    run([&] {
        gotoxy(1, 20);
        cputs("above");
        error("Not the right disk");
        // Written after error, which would otherwise have wiped row 24 too; its survival shows
        // that clearerror stops short of the row under the box.
        gotoxy(1, 24);
        cputs("below");
        clearerror();
    });
    EXPECT_EQ(run.text(20), "");  // error clears the text area first
    EXPECT_EQ(run.text(21), "");
    EXPECT_EQ(run.text(23), "");
    EXPECT_EQ(run.text(24), "below");
}

}  // namespace
}  // namespace install
