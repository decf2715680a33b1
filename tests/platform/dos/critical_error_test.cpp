/*
 * Checks what happens when a DOS call meets a drive that is not ready or a host error. Critical
 * errors go to the installed handler, whose answer makes the call retry, fail or end the program;
 * other errors come back at once as DOS error codes. Trap is the handler in most tests: it records
 * each code and gives a preset answer. Each test maps drives to scratch directories and makes its
 * Drives active before using the dos functions.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/core/active.h"
#include "platform/core/program_exit.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;

// What the installer's handler does, recorded: the codes it saw and the answer it gives.
struct Trap {
    // Static because the handler is a plain function without an object to keep them in.
    static inline std::vector<int> codes;
    static inline int answer = dos::resume_retry;
    static inline std::function<void()> before_retry;
    static int handler(int code) {
        codes.push_back(code);
        // Runs just before the retry, standing in for the user who puts things right while the
        // question is on the screen.
        if (answer == dos::resume_retry && before_retry) before_retry();
        dos::hardresume(answer);
    }
};

class CriticalError : public ::testing::Test {
  protected:
    CriticalError() {
        // The static members outlive a test, so each starts by resetting them. An old before_retry
        // could also refer to local variables of a test that has ended.
        Trap::codes.clear();
        Trap::answer = dos::resume_retry;
        Trap::before_retry = nullptr;
        t.dir("hd");
        // Index 2 is drive C, counting from A = 0.
        map[2] = {(t / "hd").string()};
    }
    testing::TempDir t;
    Drives::Map map;
};

TEST_F(CriticalError, MissingDirectoryIsNotReadyAndRetrySucceedsOnceItIsThere) {
    // The drive is mapped but its directory has not been made, which stands for a drive without a
    // disk.
    map[0] = {(t / "floppy").string()};
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    dos::harderr(Trap::handler);
    int calls = 0;
    Trap::before_retry = [&] {
        // The first retry finds nothing changed and fails again; the disk appears only on the
        // second, hence the two codes of 2 expected below.
        if (++calls == 2) t.write("floppy/MARKER1");  // the user inserts the disk
    };
    dos::ffblk ff;
    EXPECT_EQ(dos::findfirst("A:MARKER1", &ff, 0), 0);
    EXPECT_EQ(Trap::codes, (std::vector<int>{2, 2}));
}

TEST_F(CriticalError, AHandlersReturnValueAnswersToo) {
    map[0] = {(t / "floppy").string()};
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    int calls = 0;
    // This handler answers by its return value, without hardresume, and creates the directory
    // itself, so a single call is enough.
    d.set_critical_handler([&](int) {
        t.dir("floppy");
        ++calls;
        return dos::resume_retry;
    });
    EXPECT_EQ(dos::mkdir("A:\\NEW"), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(fs::is_directory(t / "floppy/NEW"));
}

TEST_F(CriticalError, UnmappedDriveWithinTheCountIsNotReady) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    dos::harderr(Trap::handler);
    Trap::answer = 3;  // fail: the call gives up with the DOS error
    EXPECT_EQ(dos::open("B:FILE", 0), -1);
    EXPECT_EQ(dos::error(), dos::err_not_ready);
    EXPECT_EQ(Trap::codes, std::vector<int>{2});
    // Beyond the drive count there is no drive to be ready: a plain error.
    EXPECT_EQ(dos::open("D:FILE", 0), -1);
    EXPECT_EQ(dos::error(), dos::err_invalid_drive);
    // Still the one code from B:, so the handler was not called for D:.
    EXPECT_EQ(Trap::codes.size(), 1u);
}

TEST_F(CriticalError, AnUnmappedLetterFromCUpIsNoDrive) {
    map[4] = {(t / "hd").string()};  // E: makes D: a letter within the count
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    dos::harderr(Trap::handler);
    EXPECT_EQ(dos::open("D:FILE", 0), -1);
    EXPECT_EQ(dos::error(), dos::err_invalid_drive);
    dos::dfree df;
    // getdfree counts from A = 1, so 4 is D:, while the map above counts from 0. It reports
    // failure by 0xFFFF in sectors_per_cluster.
    dos::getdfree(4, &df);
    EXPECT_EQ(df.sectors_per_cluster, 0xFFFF);
    EXPECT_TRUE(Trap::codes.empty());
}

TEST_F(CriticalError, WithoutAHandlerTheCallFails) {
    map[0] = {(t / "floppy").string()};
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    EXPECT_EQ(dos::mkdir("A:\\X"), -1);
    EXPECT_EQ(dos::error(), dos::err_not_ready);
    dos::dfree df;
    dos::getdfree(1, &df);
    EXPECT_EQ(df.sectors_per_cluster, 0xFFFF);
}

TEST_F(CriticalError, AbortEndsTheProgramWithStatus4) {
    map[0] = {(t / "floppy").string()};
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    dos::harderr(Trap::handler);
    Trap::answer = dos::resume_abort;
    dos::ffblk ff;
    // Abort leaves the DOS call as a ProgramExit exception, so findfirst must not return here.
    try {
        dos::findfirst("A:MARKER1", &ff, 0);
        FAIL() << "the program went on";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 4);
    }
    // The exception passes through the handler call, and the mark for being inside a handler must
    // be taken back on that way out too.
    EXPECT_FALSE(d.in_critical_handler());
}

TEST_F(CriticalError, HostErrorsMapToTheirCodes) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    dos::harderr(Trap::handler);
    int h = dos::creat("DATA");
    // Handles 0 to 4 are the standard DOS ones, so the first file gets 5 or more.
    ASSERT_GE(h, 5);
    struct Case {
        int host_errno;
        Drives::Access access;
        int code;
    } cases[] = {
        {EIO, Drives::Access::read, dos::critical_general_failure},
        {EIO, Drives::Access::write, dos::critical_general_failure},
        {EROFS, Drives::Access::write, dos::critical_write_protect},
    };
    for (const auto& c : cases) {
        Trap::codes.clear();
        int faults = 1;
        d.set_fault_hook([&](int drive, Drives::Access a) {
            // The count drops only when drive and access both match. The first matching access
            // fails and the retry gets 0, so the call succeeds after exactly one critical error.
            return drive == 2 && a == c.access && faults-- > 0 ? c.host_errno : 0;
        });
        char b = 'x';
        long moved = c.access == Drives::Access::read ? dos::read(h, &b, 1) : dos::write(h, &b, 1);
        EXPECT_GE(moved, 0) << c.host_errno;  // retried, then done
        EXPECT_EQ(Trap::codes, std::vector<int>{c.code}) << c.host_errno;
    }
    // Without a handler, write-protect fails the call; the file is untouched.
    dos::harderr(nullptr);
    // Only writes fail here, and they fail each time, because no handler is left to ask for a
    // retry.
    d.set_fault_hook([](int, Drives::Access a) { return a == Drives::Access::write ? EROFS : 0; });
    EXPECT_EQ(dos::creat("OTHER"), -1);
    EXPECT_EQ(dos::error(), dos::err_write_protect);
    EXPECT_FALSE(fs::exists(t / "hd/OTHER"));
    d.set_fault_hook(nullptr);
    dos::close(h);
}

// Host errors that are no critical error give the call's DOS error; out of blocks or inodes
// (ENOSPC) is a full disk, not a denied access.
TEST_F(CriticalError, PlainHostErrorsOfACreateGiveTheirDosErrors) {
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    dos::harderr(Trap::handler);
    struct Case {
        int host_errno;
        int dos_error;
    } cases[] = {
        {ENOSPC, dos::err_disk_full},     {EDQUOT, dos::err_disk_full},
        {EACCES, dos::err_access_denied}, {EPERM, dos::err_access_denied},
        {ENFILE, dos::err_too_many_open}, {ENOTDIR, dos::err_path_not_found},
    };
    for (const auto& c : cases) {
        Trap::codes.clear();
        // The fault stays for the whole case, so the call can end only by returning the error; the
        // empty list of codes shows that the handler was not asked.
        d.set_fault_hook(
            [&](int, Drives::Access a) { return a == Drives::Access::write ? c.host_errno : 0; });
        EXPECT_EQ(dos::creat("NEW"), -1) << c.host_errno;
        EXPECT_EQ(dos::error(), c.dos_error) << c.host_errno;
        EXPECT_TRUE(Trap::codes.empty()) << c.host_errno;
    }
    d.set_fault_hook(nullptr);
    EXPECT_FALSE(fs::exists(t / "hd/NEW"));
}

TEST_F(CriticalError, ARealDiskErrorReachesTheHandler) {
    // /proc/self/mem reads fail with EIO at unmapped addresses; no disk needs to break.
    map[3] = {"/proc/self"};
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    int h = dos::open("D:MEM", 0);
    if (h < 0) GTEST_SKIP() << "no /proc/self/mem to read";
    dos::harderr(Trap::handler);
    // The read fails however often it is repeated, so answering with retry would never end; 3
    // makes the call give up.
    Trap::answer = 3;
    char b;
    EXPECT_EQ(dos::read(h, &b, 1), -1);
    EXPECT_EQ(Trap::codes, std::vector<int>{dos::critical_general_failure});
    EXPECT_EQ(dos::error(), dos::err_general_failure);
    dos::close(h);
}

}  // namespace
}  // namespace zeph
