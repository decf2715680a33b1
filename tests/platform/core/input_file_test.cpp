/*
 * Checks how open_input_file sorts a path by what lies behind it and opens only what can be read
 * to an end. Each test builds real objects in a scratch directory, such as a file, a socket or a
 * FIFO, and compares the kind, the stream and the refusal text. An accepted stream belongs to the
 * caller, so the tests close it.
 */
#include "platform/core/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace zeph {
namespace {

// A scratch directory; each test ends within a few seconds or is killed, never hangs.
class InputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        alarm(20);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "input-file-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real directory name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Cancels the pending alarm, which would otherwise go off during a later test in the same
        // process.
        alarm(0);
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    std::string fifo() const {
        std::string f = path("fifo");
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_EQ(mkfifo(f.c_str(), 0600), 0);
        return f;
    }
    static std::string read_all(std::FILE* f) {
        std::string text;
        int c;
        while ((c = std::getc(f)) != EOF) text += static_cast<char>(c);
        return text;
    }

    std::string dir_;
};

TEST_F(InputFileTest, ARegularFileIsOpened) {
    std::ofstream(path("doc.txt")) << "text";
    InputFile f = open_input_file(path("doc.txt").c_str());
    ASSERT_EQ(f.kind, InputKind::regular);
    ASSERT_NE(f.stream, nullptr);
    EXPECT_EQ(read_all(f.stream), "text");
    std::fclose(f.stream);
}

TEST_F(InputFileTest, WhatCannotBeReadIsRefusedWithoutOpening) {
    std::string socket_path = path("sock");
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; the zeroed structure then supplies the
    // terminating null.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the directory.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        InputKind kind;
        const char* refusal;
    } cases[] = {
        {path("none"), InputKind::missing, "No such file or directory"},
        {dir_, InputKind::directory, "is a directory"},
        {"/dev/zero", InputKind::device, "is a device, not a file"},
        {"/dev/null", InputKind::device, "is a device, not a file"},
        {socket_path, InputKind::socket, "is a socket, not a file"},
        {fifo(), InputKind::idle_fifo, "is a FIFO with no writer"},
    };
    for (const auto& c : cases) {
        InputFile f = open_input_file(c.path.c_str());
        EXPECT_EQ(f.kind, c.kind) << c.path;
        EXPECT_EQ(f.stream, nullptr) << c.path;
        EXPECT_STREQ(input_refusal(f), c.refusal) << c.path;
    }
    close(s);
}

// The writer is there before the reader, as in "producer > fifo & miravel fifo"; the reader
// then waits for its data as usual.
TEST_F(InputFileTest, AFifoWithAWriterIsReadToItsEnd) {
    std::string f = fifo();
    int writer = open(f.c_str(), O_RDWR);  // a writer that does not wait for a reader
    ASSERT_GE(writer, 0);
    InputFile in = open_input_file(f.c_str());
    ASSERT_EQ(in.kind, InputKind::pipe);
    ASSERT_NE(in.stream, nullptr);
    // The data comes 50 ms after the open, so the reader must wait instead of taking an empty FIFO
    // for its end. Closing the last writer is what lets read_all finish.
    std::thread later([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(write(writer, "late\n", 5), 5);
        close(writer);
    });
    EXPECT_EQ(read_all(in.stream), "late\n");
    later.join();
    std::fclose(in.stream);
}

// As "miravel <(printf ...)" when printf has already finished: the data waits in the pipe.
TEST_F(InputFileTest, APipeWhoseWriterLeftDataIsRead) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "left", 4), 4);
    // With the write end closed the pipe has no writer, like the idle FIFO above, yet it is
    // accepted because four bytes are still waiting.
    close(p[1]);
    // The /proc name leads back to the same pipe through p[0], which therefore stays open until
    // the reading is done.
    std::string name = "/proc/self/fd/" + std::to_string(p[0]);
    InputFile in = open_input_file(name.c_str());
    ASSERT_EQ(in.kind, InputKind::pipe);
    EXPECT_EQ(read_all(in.stream), "left");
    std::fclose(in.stream);
    close(p[0]);
}

}  // namespace
}  // namespace zeph
