/*
 * Runs editline on a headless machine: scripted keys edit a path held in the test's own buffer,
 * and the tests then check the key that ended the edit, the text left in the buffer and where the
 * cursor stopped. A table covers single keys and short sequences, with a new InstallRun for every
 * case so that no screen or key carries over. Two further tests cover long paths and what the
 * field looks like on screen.
 */
#include "install/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "tests/install/install_fixture.h"
#include "tests/support/case_name.h"

namespace install {
namespace {

using testing::InstallRun;

struct EditCase {
    const char* start;
    int pos;
    const char* keys;  // before the ending key
    // The buffer after the ending key: trailing blanks are dropped and a backslash is added unless
    // the text already ends in one.
    std::string result;
    int cursor;  // field position before the ending key
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.start << " @" << c.pos << ": " << c.keys;
}

class EditlineTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditlineTest, KeysEditTheField) {
    const EditCase& c = GetParam();
    InstallRun run(std::string(c.keys) + " Enter");
    // Must hold the 40 field characters, the added backslash and the terminator, 42 bytes in all.
    char st[60];
    std::strcpy(st, c.start);
    int key = 0;
    run([&] { key = editline(20, 12, 40, st, c.pos); });
    EXPECT_EQ(key, 13);
    EXPECT_EQ(std::string(st), c.result);
    // The cursor of the last key read, from the last snapshot taken with it.
    EXPECT_EQ(run.screen().cursor_column() - 20, c.cursor);
}

// Positions 1 and 2 are skipped, so the cursor moves directly between 0 and 3. Typing replaces the
// character under the cursor: a_b-9 and a blank typed from 3 cover ZEPH and stop at 9, and the
// blank is then trimmed. At the last cell, 39, the cursor stays put, so y overwrites x.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditlineTest,
    ::testing::Values(
        EditCase{"C:\\ZEPH", 0, "", "C:\\ZEPH\\", 0},
        EditCase{"C:\\ZEPH\\", 0, "", "C:\\ZEPH\\", 0},
        EditCase{"C:\\ZEPH", 0, "d", "D:\\ZEPH\\", 3},  // typing at 0 jumps to 3
        EditCase{"C:\\ZEPH", 0, "Right", "C:\\ZEPH\\", 3},
        EditCase{"C:\\ZEPH", 3, "Left", "C:\\ZEPH\\", 0},
        EditCase{"C:\\ZEPH", 5, "Left", "C:\\ZEPH\\", 4},
        EditCase{"C:\\ZEPH", 0, "Left", "C:\\ZEPH\\", 0},
        EditCase{"C:\\ZEPH", 6, "Home", "C:\\ZEPH\\", 0},
        EditCase{"C:\\ZEPH", 0, "End", "C:\\ZEPH\\", 7},
        EditCase{"C:\\ZEPH", 3, "Backspace", "C:\\ZEPH\\", 0},  // no deletion at 3
        EditCase{"C:\\ZEPH", 5, "Backspace", "C:\\ZPH\\", 4},
        EditCase{"C:\\ZEPH", 0, "Backspace", "C:\\ZEPH\\", 0},
        EditCase{"C:\\ZEPH", 0, "Del", "C:\\ZEPH\\", 0},  // the drive letter is only overtyped
        EditCase{"C:\\ZEPH", 3, "Del Del", "C:\\PH\\", 3},
        EditCase{"C:\\ZEPH", 7, "\"\\games\"", "C:\\ZEPH\\GAMES\\", 13},  // lower case shown upper
        EditCase{"C:\\ZEPH", 3, "\"a_b-9 \"", "C:\\A_B-9\\", 9},
        EditCase{"C:\\ZEPH", 3, ". , : / * ?", "C:\\ZEPH\\", 3},  // punctuation refused
        EditCase{"C:\\ZEPH", 3, "F1 Up Down PgUp Ins", "C:\\ZEPH\\", 3},
        EditCase{"C:\\ZEPH", 45, "", "C:\\ZEPH\\", 39},  // a start beyond the field: its last cell
        EditCase{"C:\\ZEPH", 39, "x y", "C:\\ZEPH" + std::string(32, ' ') + "Y\\", 39},
        EditCase{"C:\\", 3, "End", "C:\\", 3}),
    zeph::testing::named_by([](const EditCase& c) {
        // GoogleTest needs unique names within a suite. Keys alone would repeat, as Left is tried
        // from 3, 5 and 0, so the position and start text are included.
        return (*c.keys ? std::string(c.keys) : "no keys") + " at " + std::to_string(c.pos) +
               " in " + c.start;
    }));

TEST(Editline, AFullFieldGetsTheBackslashAsItsFortyFirstCharacter) {
    InstallRun run("\"abcdefghijklmnopqrstuvwxyz0123456789\" Esc");
    char st[60] = "C:\\";
    int key = 0;
    run([&] { key = editline(20, 12, 40, st, 3); });
    EXPECT_EQ(key, 27);  // Esc trims the same way
    EXPECT_EQ(std::string(st), "C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\\");
    char full[60] = "C:\\";
    // Starting at 3, the first 37 letters fill the field up to index 39 and the last three
    // overwrite that cell, which leaves index 40 for the backslash.
    InstallRun run2(std::string("\"") + std::string(40, 'q') + "\" Enter");
    run2([&] { editline(20, 12, 40, full, 3); });
    EXPECT_EQ(std::strlen(full), 41u);
    EXPECT_EQ(full[40], '\\');
    EXPECT_EQ(full[39], 'Q');
}

TEST(Editline, ShowsTheFieldAt20Row12) {
    InstallRun run("Enter");
    char st[60] = "C:\\ZEPH";
    run([&] { editline(20, 12, 40, st, 0); });
    // Seven characters and 33 blanks cover columns 20 to 59. Column 27 is blank, so the backslash
    // added on Enter reaches st but is not drawn.
    EXPECT_EQ(run.row(12, 20, 59), "C:\\ZEPH" + std::string(33, ' '));
    EXPECT_EQ(run.row(12, 60, 60), " ");
}

}  // namespace
}  // namespace install
