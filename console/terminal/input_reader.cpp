/*
 * A thread of its own waits on the terminal, stamps each chunk it reads with the clock and queues
 * it under mutex_, then writes a byte to the wake pipe. take() empties that pipe and hands the
 * queue over, and ended() tells when input is finished. stop() writes to the quit pipe, which the
 * thread polls beside the terminal, and joins the thread before the destructor closes the pipes.
 */
#include "console/terminal/private/input_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace zeph {
namespace {

void make_pipe(int fds[2]) {
    // Non-blocking, so take() can drain until a read fails and a full pipe does not stall the
    // thread.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("terminal: cannot make a pipe: ") +
                                 std::strerror(errno));
}

void close_pipe(int fds[2]) {
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) ::close(fds[i]);
        fds[i] = -1;
    }
}

}  // namespace

InputReader::InputReader(int fd, const Clock& clock) : fd_(fd), clock_(clock) {
    make_pipe(wake_);
    try {
        make_pipe(quit_);
    } catch (...) {
        close_pipe(wake_);
        throw;
    }
    // Signals belong to the program's own thread, where the display's handlers expect them.
    sigset_t all, old;
    // A new thread inherits its creator's mask, so everything is blocked just around the creation
    // and then restored.
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

InputReader::~InputReader() {
    stop();
    close_pipe(wake_);
    close_pipe(quit_);
}

void InputReader::stop() {
    if (!thread_.joinable()) return;
    char c = 'q';
    ssize_t r = ::write(quit_[1], &c, 1);
    (void)r;
    thread_.join();
}

void InputReader::run() {
    char buf[4096];
    while (true) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {quit_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        ssize_t n = ::read(fd_, buf, sizeof buf);
        const std::uint64_t now = clock_.now_us();
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        const pid_t front = n < 0 && errno == EIO ? ::tcgetpgrp(fd_) : 0;
        if (front > 0 && front != ::getpgrp()) {
            // A background job may not read its terminal: wait until it is in front again.
            pollfd quit{quit_[0], POLLIN, 0};
            // Waits on the quit pipe alone, for 100 ms: polling the terminal too could return at
            // once and spin.
            if (::poll(&quit, 1, 100) > 0) return;
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            if (n > 0) {
                arrived_.push_back({std::string(buf, static_cast<std::size_t>(n)), now});
            } else {
                ended_ = true;
            }
        }
        char c = 'k';
        ssize_t r = ::write(wake_[1], &c, 1);
        (void)r;  // a full pipe already holds a wake-up
        if (n <= 0) return;
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
}

std::vector<InputReader::Arrival> InputReader::take() {
    char drain[64];
    // Drained before the swap: the other way round could eat the wake-up of a chunk queued in
    // between.
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    std::lock_guard lock(mutex_);
    std::vector<Arrival> out;
    out.swap(arrived_);
    return out;
}

bool InputReader::ended() {
    std::lock_guard lock(mutex_);
    // The end counts only once the queued chunks are taken.
    return ended_ && arrived_.empty();
}

}  // namespace zeph
