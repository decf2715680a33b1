/*
 * Runs checkdir on a headless machine whose C: is a temporary directory, and checks its four kinds
 * of result: the return value, the path it edits in place, the message on row 22 and the
 * directories on disk. A table covers single paths, while separate tests cover directory creation,
 * injected drive faults and a drive that is not ready. Checks on the screen and the disk come
 * after the run has returned.
 */
#include "install/target_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "install/error_box.h"
#include "platform/dos/dos.h"
#include "tests/install/install_fixture.h"
#include "tests/support/case_name.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::InstallRun;

struct CheckCase {
    const char* path;  // as the editor leaves it
    int result;
    const char* message;  // "" for none
    // An accepted path loses its closing backslash. A path that fails at one directory level is
    // cut after that level, and the other refusals leave it as typed.
    const char* after;    // the path afterwards
};

// In quotes: a listed name ending in a backslash would run into the next one.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class CheckdirTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckdirTest, RefusesWithItsMessageAndResumePosition) {
    const CheckCase& c = GetParam();
    InstallRun run("");
    // GAMES is a file, so a path through it must fail at that level, while OLD shows that an
    // existing directory is accepted.
    run.tree.write("c/GAMES", "a file, not a directory");
    run.tree.dir("c/OLD");
    // checkdir changes its argument, so it needs a writable copy rather than the literal. Table
    // paths must fit in 60 bytes with their terminator.
    char dir[60];
    std::strcpy(dir, c.path);
    int r = -1;
    run([&] { r = checkdir(dir); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(std::string(dir), c.after);
    if (*c.message) {
        std::string box = run.text(22);
        std::size_t at = box.find(c.message);
        EXPECT_NE(at, std::string::npos) << box;
    } else {
        EXPECT_EQ(run.text(22), "");
    }
}

// A space, '-' and '7' sort below 'C' in ASCII and get the same message as A and B. The backslash
// and '_' sort above it, so they get past that comparison and fail as invalid letters, as does D,
// which this run does not map. For a name of nine letters the position is that of the backslash
// after it: 13 in C:\ABCDEFGHI\.
INSTANTIATE_TEST_SUITE_P(
    Paths, CheckdirTest,
    ::testing::Values(
        CheckCase{"A:\\ZEPH\\", 1, "Drive letter must be C or greater", "A:\\ZEPH\\"},
        CheckCase{"B:\\ZEPH\\", 1, "Drive letter must be C or greater", "B:\\ZEPH\\"},
        CheckCase{" :\\ZEPH\\", 1, "Drive letter must be C or greater", " :\\ZEPH\\"},
        CheckCase{"-:\\ZEPH\\", 1, "Drive letter must be C or greater", "-:\\ZEPH\\"},
        CheckCase{"7:\\ZEPH\\", 1, "Drive letter must be C or greater", "7:\\ZEPH\\"},
        CheckCase{"\\:\\ZEPH\\", 1, "Not a valid drive letter", "\\:\\ZEPH\\"},
        CheckCase{"_:\\ZEPH\\", 1, "Not a valid drive letter", "_:\\ZEPH\\"},
        CheckCase{"D:\\ZEPH\\", 1, "Not a valid drive letter", "D:\\ZEPH\\"},
        CheckCase{"C:\\ZE PH\\", 6, "Spaces not allowed in path name", "C:\\ZE PH\\"},
        CheckCase{"C:\\ ZEPH\\", 4, "Spaces not allowed in path name", "C:\\ ZEPH\\"},
        CheckCase{"C:\\ABCDEFGHI\\", 13, "Only eight characters allowed per path name",
                  "C:\\ABCDEFGHI\\"},
        CheckCase{"C:\\GAMES2\\ABCDEFGHI\\", 20, "Only eight characters allowed per path name",
                  "C:\\GAMES2\\ABCDEFGHI\\"},
        CheckCase{"C:\\ABCDEFGH\\", 0, "", "C:\\ABCDEFGH"},
        CheckCase{"C:\\ZEPH\\\\", 9, "Two backslashes together are not allowed", "C:\\ZEPH\\\\"},
        CheckCase{"C:\\\\ZEPH\\", 4, "Two backslashes together are not allowed", "C:\\\\ZEPH\\"},
        CheckCase{"C:\\ZEPH\\", 0, "", "C:\\ZEPH"}, CheckCase{"C:\\OLD\\", 0, "", "C:\\OLD"},
        CheckCase{"C:\\GAMES\\ZEPH\\", 9, "File exists with same name as directory: C:\\GAMES",
                  "C:\\GAMES"},
        // The root alone is refused, with the cursor where the directory name goes.
        CheckCase{"C:\\", 4, "Enter a directory, not the root of the drive", "C:\\"}),
    zeph::testing::named_by([](const CheckCase& c) {
        std::string path;  // spaces are the path's own here, not a word's end
        // Writing the space out as a word turns ZE PH into "ZE space PH", which keeps that case
        // apart from plain ZEPH.
        for (const char* p = c.path; *p; ++p)
            path += *p == ' ' ? std::string(" space ") : std::string(1, *p);
        return path;
    }));

TEST(Checkdir, CreatesEachLevelAndLeavesTheDriveCurrent) {
    InstallRun run("");
    char dir[60] = "C:\\GAMES\\ZEPH\\";
    int r = -1, current = -1;
    run([&] {
        // Drives count from 0 for A:, so starting on A: means the 2 expected below can only come
        // from checkdir switching to C:.
        dos::setdisk(0);
        r = checkdir(dir);
        current = dos::getdisk();
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(std::string(dir), "C:\\GAMES\\ZEPH");
    EXPECT_TRUE(fs::is_directory(run.tree / "c/GAMES/ZEPH"));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(maxdir, 2);
    // These are 0-based indexes of the backslash that ends each level, one less than the positions
    // checkdir returns. GAMES ends at index 8 and ZEPH at 13.
    EXPECT_EQ(slashpos[0], 8);
    EXPECT_EQ(slashpos[1], 13);
    EXPECT_GE(harddisksize, NEEDED_SPACE);
}

TEST(Checkdir, ADirectoryThatCannotBeCreatedIsNamedWithThePathCutThere) {
    InstallRun run("");
    run.tree.dir("c/GAMES");
    char dir[60] = "C:\\GAMES\\ZEPH\\DATA\\";
    int r = -1;
    run([&] {
        // Only writes fail, so C: can still be measured and GAMES found. ZEPH is then the first
        // level that has to be created, and the backslash after it is the fourteenth character.
        run.drives().set_fault_hook([](int, zeph::Drives::Access a) {
            return a == zeph::Drives::Access::write ? EACCES : 0;
        });
        r = checkdir(dir);
    });
    EXPECT_EQ(r, 14);
    EXPECT_EQ(std::string(dir), "C:\\GAMES\\ZEPH");
    EXPECT_NE(run.text(22).find("Error trying to create directory: C:\\GAMES\\ZEPH"),
              std::string::npos);
}

TEST(Checkdir, ADriveWhoseSpaceCannotBeMeasuredIsNotValid) {
    InstallRun run("");
    char dir[60] = "C:\\ZEPH\\";
    int r = -1;
    run([&] {
        // Here reads fail as well as writes, so checkdir stops at the drive letter, position 1,
        // before it creates anything.
        run.drives().set_fault_hook([](int, zeph::Drives::Access) { return EACCES; });
        r = checkdir(dir);
    });
    EXPECT_EQ(r, 1);
    EXPECT_NE(run.text(22).find("Not a valid drive letter"), std::string::npos);
    EXPECT_FALSE(fs::exists(run.tree / "c/ZEPH"));
}

TEST(Checkdir, AMappedFolderThatDoesNotExistIsNotReady) {
    // As a drive without its disk: the question comes again on Enter, Esc ends the program.
    zeph::testing::TempDir elsewhere;
    // Index 3 is D:, mapped to a folder that is never made. Enter answers the first question and
    // Esc the second.
    InstallRun run("Enter Esc", {"a"},
                   [&](zeph::Settings& s) { s.drives[3] = {elsewhere.path("missing")}; });
    char dir[60] = "D:\\ZEPH\\";
    int status = run([&] {
        // The handler has to be installed before checkdir touches the drive, since it is what puts
        // the question on the screen.
        dos::harderr(errortrap);
        return checkdir(dir);
    });
    EXPECT_EQ(status, 4);
    auto shots = run.snapshots();
    // Stops the test here if there are too few snapshots, because the next lines index the first
    // two.
    ASSERT_GE(shots.size(), 2u);
    EXPECT_TRUE(shots[0].shows("Make sure the disk is firmly in the drive"));
    EXPECT_TRUE(shots[1].shows("Make sure the disk is firmly in the drive"));  // retried
    EXPECT_FALSE(fs::exists(elsewhere / "missing"));  // nothing made where the disk would be
}

}  // namespace
}  // namespace install
