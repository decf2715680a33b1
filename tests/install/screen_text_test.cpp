/*
 * Draws screens the way the installer does, then checks what question, asks_for_disk and progress
 * read back from the text alone. Each table entry gets its own InstallRun, so nothing drawn for
 * one case is left for the next. Drawing happens inside the run, and the screen model is read once
 * the run has returned.
 */
#include "install/screen_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/conio.h"
#include "install/copy_engine.h"
#include "install/error_box.h"
#include "install/screens.h"
#include "tests/install/install_fixture.h"

namespace install {
namespace {

using testing::InstallRun;

// Columns and rows count from 1. cputs adds no line end, so the cursor stays just after the text
// and a following cputs continues from there.
void at(int x, int y, const char* text) {
    gotoxy(x, y);
    cputs(text);
}

TEST(ScreenText, WhatEachScreenAsks) {
    struct Case {
        const char* name;
        const char* keys;
        std::function<void()> draw;
        std::string question;
        bool asks_for_disk;
    } cases[] = {
        {"a message box", "",
         [] { error("Unable to write to the hard disk: README.TXT.  Press any key..."); },
         "Unable to write to the hard disk: README.TXT.", false},
        {"a wrong disk", "", [] { error(WRONG_DISK); }, "Not the right disk", true},
        {"no disk in the drive", "", [] { error(NO_DISK); }, NO_DISK, true},
        {"a disk prompt", "Esc",
         [] {
             // The prompt waits for a key, which is why this case supplies Esc. Its two lines are
             // expected back as one question, joined by a single space.
             Intermid("Insert Zeph disk number  2  in drive A:",
                      "Press Enter to continue or Esc to quit installation", "A:ZEPH.001");
         },
         "Insert Zeph disk number  2  in drive A: Press Enter to continue or Esc to quit "
         "installation",
         true},
        // The decoder writes its messages at the cursor, as lines.
        {"a message written as a line", "",
         [] {
             // The progress text stays on row 11 while the leading line break puts the message at
             // the start of row 12. The message must win over the progress line, and its "Press
             // any key..." tail is dropped.
             at(21, 11, "Uncompressing files,   0% complete");
             cputs("\r\nUnable to create file: tmpfile for ZEPH.EXE   Press any key...\r\n");
         },
         "Unable to create file: tmpfile for ZEPH.EXE", false},
        {"a progress line", "", [] { at(24, 11, "Copying files,   0% complete"); },
         "Copying files,   0% complete", false},
    };
    for (const Case& c : cases) {
        InstallRun run(c.keys);
        run([&] {
            textbackground(BLUE);
            clrscr();
            c.draw();
        });
        EXPECT_EQ(question(run.screen()), c.question) << c.name;
        EXPECT_EQ(asks_for_disk(run.screen()), c.asks_for_disk) << c.name;
    }
}

TEST(ScreenText, TheProgressLine) {
    struct Case {
        int x;
        const char* row;
        std::string label;
        std::optional<int> percent;
    } cases[] = {
        {24, "Copying files,   0% complete", "Copying files", 0},
        {24, "Copying files,  12% complete   |", "Copying files", 12},
        {24, "Copying files,              ", "Copying files", std::nullopt},  // a new disk
        {39, " 45% complete   \\", "", 45},  // after a box the label is not drawn again
        {21, "Uncompressing files, 100% complete", "Uncompressing files", 100},
        {26, "Creating Swap File ...", "Creating Swap File", std::nullopt},
        {23, "Insert Zeph disk number  2  in drive A:", "", std::nullopt},
        {1, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        InstallRun run("");
        run([&] {
            clrscr();
            // Row 11 is used throughout and only the column varies. A missing figure must give
            // nullopt, which is distinct from 0 percent.
            at(c.x, 11, c.row);
        });
        Progress p = progress(run.screen());
        EXPECT_EQ(p.label, c.label) << c.row;
        EXPECT_EQ(p.percent, c.percent) << c.row;
    }
}

}  // namespace
}  // namespace install
