#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

// A scratch directory; each test ends within seconds or is killed, it never hangs.
class OpenFile : public ::testing::Test {
  protected:
    void SetUp() override { alarm(20); }
    void TearDown() override { alarm(0); }
    std::string path(const char* name) const { return temp_.path(name); }
    std::string fifo() const {
        std::string f = path("fifo");
        EXPECT_EQ(mkfifo(f.c_str(), 0600), 0);
        return f;
    }
    // Reads fd to its end (blocking reads) and closes it.
    static std::string read_all(int fd) {
        std::string text;
        char buf[256];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, n);
        EXPECT_EQ(n, 0) << "errno " << errno;
        close(fd);
        return text;
    }

    testing::TempDir temp_;
    const std::string dir_ = temp_.path();
};

TEST_F(OpenFile, ARegularFileIsOpenedByBoth) {
    std::ofstream(path("doc.txt")) << "text";
    EXPECT_EQ(read_all(open_regular_file(path("doc.txt"))), "text");
    EXPECT_EQ(read_all(open_readable_file(path("doc.txt"))), "text");
}

// A terminal for the tests: the far side of a new pseudo-terminal.
std::string new_terminal(int& master) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "";
    return ptsname(master);
}

TEST_F(OpenFile, WhatWouldWaitForEverIsRefusedAtOnce) {
    int master;
    std::string terminal = new_terminal(master);
    ASSERT_FALSE(terminal.empty());
    std::string socket_path = path("sock");
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        int error;
        const char* kind;
    } cases[] = {
        {path("none"), ENOENT, ""},
        {dir_, EINVAL, "a directory"},
        {terminal, EINVAL, "a terminal"},  // it would wait for keys
        {socket_path, ENXIO, ""},          // a socket cannot be opened at all
        {fifo(), EINVAL, "a FIFO without a writer"},
    };
    for (const auto& c : cases) {
        std::string kind;
        errno = 0;
        EXPECT_EQ(open_readable_file(c.path, &kind), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_EQ(kind, c.kind) << c.path;
    }
    close(s);
    close(master);
}

// A device that ends at once or never ends is read like a pipe: /dev/zero can be paged.
TEST_F(OpenFile, DevicesThatAreNotTerminalsAreOpened) {
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        int fd = open_readable_file(device);
        ASSERT_GE(fd, 0) << device;
        char c = 'x';
        EXPECT_EQ(read(fd, &c, 1), std::string(device) == "/dev/zero" ? 1 : 0) << device;
        close(fd);
    }
}

// Standard input as the program holds it: any pipe is read to its end, even one that is empty
// with its writer gone; a terminal is not a document.
TEST_F(OpenFile, ADescriptorIsTestedLikeAPath) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[1]);
    int copy = open_readable_descriptor(p[0]);
    ASSERT_GE(copy, 0);
    EXPECT_NE(copy, p[0]);
    EXPECT_EQ(read_all(copy), "");
    close(p[0]);

    int master;
    std::string terminal = new_terminal(master);
    int t = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(t, 0);
    std::string kind;
    EXPECT_EQ(open_readable_descriptor(t, &kind), -1);
    EXPECT_EQ(kind, "a terminal");
    close(t);
    close(master);
}

// The writer is there before the reader, as in "producer > fifo & miravel fifo"; the reader
// then waits for its data as usual. A regular file is all that open_regular_file takes.
TEST_F(OpenFile, AFifoWithAWriterIsReadToItsEnd) {
    std::string f = fifo();
    int writer = open(f.c_str(), O_RDWR);  // a writer that does not wait for a reader
    ASSERT_GE(writer, 0);
    std::string kind;
    EXPECT_EQ(open_regular_file(f, &kind), -1);
    EXPECT_EQ(kind, "a FIFO");
    int in = open_readable_file(f);
    ASSERT_GE(in, 0);
    std::thread later([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(write(writer, "late\n", 5), 5);
        close(writer);
    });
    EXPECT_EQ(read_all(in), "late\n");
    later.join();
}

// As "miravel <(printf ...)" when printf has already finished: the data waits in the pipe.
TEST_F(OpenFile, APipeWhoseWriterLeftDataIsRead) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "left", 4), 4);
    close(p[1]);
    std::string name = "/proc/self/fd/" + std::to_string(p[0]);
    EXPECT_EQ(read_all(open_readable_file(name)), "left");
    close(p[0]);
}

}  // namespace
}  // namespace zeph
