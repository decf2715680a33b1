#include "platform/printer/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

extern char** environ;

namespace zeph {
namespace {

bool lp_on_path() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (true) {
        std::size_t colon = rest.find(':');
        // An empty PATH entry means the current directory, so "/bin:" tests /bin/lp and then ./lp.
        std::string_view dir = rest.substr(0, colon);
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate.append("/lp");
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

// The last line the process wrote to its standard error, if any.
std::string last_line(std::FILE* f) {
    std::string text, line;
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF) text += static_cast<char>(c);
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) return "";
    std::size_t begin = text.find_last_of('\n', end);
    // In "a\nbc\n" end is 3 and begin is 1, giving "bc". Without an earlier newline begin is npos,
    // and begin + 1 wraps to 0, so the length is still right.
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end + 1 - (begin + 1));
}

// A write to a command that stopped reading must fail with EPIPE, not end the program.
ssize_t write_no_sigpipe(int fd, const void* data, std::size_t size) {
    sigset_t pipe_set, old;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    // Blocking affects this thread only, and the signal raised by a failed write goes to the
    // writing thread, so it stays pending here instead of being delivered.
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
    ssize_t n = ::write(fd, data, size);
    int saved = errno;
    // A short write can raise it too, when the reader leaves part-way.
    sigset_t pending;
    // If the caller had SIGPIPE blocked already, a pending one is left for the caller.
    if (!sigismember(&old, SIGPIPE) && sigpending(&pending) == 0 &&
        sigismember(&pending, SIGPIPE)) {
        // The zero timeout takes the pending signal without waiting. It must be gone before the
        // old mask returns, or unblocking would deliver it.
        timespec now{};
        sigtimedwait(&pipe_set, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = saved;
    return n;
}

// How long a wait for the command lasts between looks at the wait hook: a frame of the screen.
constexpr int kWaitSliceMs = 25;

// Waits until fd is ready for events or timeout_ms has passed (no fd: the timeout; -1: no
// limit); the time it took.
std::uint64_t wait_slice(int fd, short events, int timeout_ms = kWaitSliceMs) {
    auto start = std::chrono::steady_clock::now();
    pollfd p{fd, events, 0};
    ::poll(&p, fd >= 0 ? 1 : 0, timeout_ms);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

}  // namespace

Printer::Destination Printer::destination(const std::optional<std::string>& setting) {
    Destination d;
    if (!setting) return d;
    std::string_view rest = *setting;
    d.text = rest.starts_with("utf8:");
    if (d.text) rest.remove_prefix(5);
    d.kind = rest.starts_with('|') ? Destination::Kind::command : Destination::Kind::file;
    if (d.kind == Destination::Kind::command) rest.remove_prefix(1);
    d.target = rest;
    return d;
}

Printer::Printer(std::optional<std::string> setting, GlyphWriter glyph)
    : destination_(destination(setting)), text_(glyph) {}

Printer::~Printer() {
    // A job still open here was cut off by the program's end (Ctrl-Break): it is dropped.
    if (fd_ >= 0 || pid_ >= 0) drop_job();
    collect_dropped();
    // No print command outlives the program: those the user stopped and that still run are
    // ended with everything they started.
    for (pid_t pid : left_running_) {
        ::kill(-pid, SIGTERM);
        ::kill(-pid, SIGCONT);  // one stopped for reading the terminal would not see it
    }
}

void Printer::drop_job() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ >= 0) left_running_.push_back(pid_);
    pid_ = -1;
    if (stderr_file_) std::fclose(stderr_file_);
    stderr_file_ = nullptr;
    dropped_ = true;
}

void Printer::collect_dropped() {
    std::erase_if(left_running_, [](pid_t pid) {
        int status;
        // Zero means still running and keeps the id; a collected process or an error such as
        // ECHILD removes it.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

void Printer::fail(std::string reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    error_ = std::move(reason);
}

bool Printer::start_job() {
    error_.clear();
    text_.drop();  // what a failed job held
    collect_dropped();
    switch (destination_.kind) {
        case Destination::Kind::spooler: {
            what_ = "lp";
            if (!lp_on_path()) {
                fail("no printer: lp is not installed; set ZEPH_LPT1");
                return false;
            }
            const char* argv[] = {"lp", nullptr};
            return spawn(argv, true);
        }
        case Destination::Kind::command: {
            what_ = "print command";
            const char* argv[] = {"/bin/sh", "-c", destination_.target.c_str(), nullptr};
            return spawn(argv, false);
        }
        case Destination::Kind::file:
            break;
    }
    what_ = destination_.target;
    fd_ = ::open(what_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail("cannot write to " + what_ + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool Printer::spawn(const char* const argv[], bool search_path) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) {
        fail(what_ + ": " + std::strerror(errno));
        return false;
    }
    stderr_file_ = std::tmpfile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[0], 0);
    // The job's own output would land on the program's screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (stderr_file_)
        posix_spawn_file_actions_adddup2(&actions, fileno(stderr_file_), 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A process group of its own, so that one left running can be ended with all it started;
    // the signals as a command expects them, whatever the program blocks or ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* const* args = const_cast<char* const*>(argv);
    int r = search_path ? posix_spawnp(&pid_, argv[0], &actions, &attr, args, environ)
                        : posix_spawn(&pid_, argv[0], &actions, &attr, args, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[0]);
    if (r != 0) {
        pid_ = -1;
        ::close(p[1]);
        if (stderr_file_) std::fclose(stderr_file_);
        stderr_file_ = nullptr;
        fail(std::string("cannot start ") + argv[0] + ": " + std::strerror(r));
        return false;
    }
    fd_ = p[1];
    // A full pipe is waited for in send(), with the wait hook.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool Printer::wait_for_process(int& status) {
    status = 0;
    if (!wait_hook_) {
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        return true;
    }
    // The process's end wakes the poll at once; without a pidfd each slice is slept out.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    std::uint64_t waited_us = 0;
    bool ended = false;
    while (true) {
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            ended = true;
            break;
        }
        if (stopped(waited_us)) break;
        waited_us = wait_slice(pidfd, POLLIN);
    }
    if (pidfd >= 0) ::close(pidfd);
    return ended;
}

std::optional<std::string> Printer::finish_process() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    int status;
    if (!wait_for_process(status)) {
        drop_job();
        return std::nullopt;
    }
    pid_ = -1;
    std::string said = stderr_file_ ? last_line(stderr_file_) : "";
    if (stderr_file_) std::fclose(stderr_file_);
    stderr_file_ = nullptr;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (!said.empty()) return said;
    if (WIFSIGNALED(status)) return what_ + " ended by signal " + std::to_string(WTERMSIG(status));
    return what_ + " exited with status " + std::to_string(WEXITSTATUS(status));
}

bool Printer::write(const void* data, std::size_t size) {
    if (dropped_) return true;
    if (fd_ < 0 && !start_job()) return false;
    if (!destination_.text) return send(static_cast<const char*>(data), size);
    std::string text;
    text_.add(data, size, text);
    return send(text.data(), text.size());
}

bool Printer::send(const char* p, std::size_t size) {
    std::uint64_t waited_us = 0;
    while (size > 0) {
        ssize_t n = write_no_sigpipe(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (wait_hook_ && stopped(waited_us)) {
                drop_job();
                return true;
            }
            waited_us = wait_slice(fd_, POLLOUT, wait_hook_ ? kWaitSliceMs : -1);
            continue;
        }
        if (n < 0) {
            int e = errno;
            if (pid_ < 0) {
                fail("cannot write to " + what_ + ": " + std::strerror(e));
                return false;
            }
            // The command stopped reading: its end says why.
            std::optional<std::string> why = finish_process();
            if (!why) return true;  // stopped by the user while it was awaited
            fail(why->empty() ? what_ + " stopped reading" : *why);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Printer::stopped(std::uint64_t waited_us) {
    return wait_hook_(waited_us, ending_ ? StopKey::take : StopKey::leave);
}

bool Printer::end_job() {
    if (std::exchange(dropped_, false) || fd_ < 0) return true;
    ending_ = true;
    bool ended = hand_over();
    ending_ = false;
    return ended;
}

bool Printer::hand_over() {
    if (destination_.text) {
        std::string rest;
        text_.end(rest);
        if (!send(rest.data(), rest.size())) return false;
        if (std::exchange(dropped_, false)) return true;
    }
    if (pid_ >= 0) {
        std::optional<std::string> why = finish_process();
        dropped_ = false;
        if (why && !why->empty()) {
            error_ = *why;
            return false;
        }
        return true;
    }
    int r = ::close(fd_);
    fd_ = -1;
    if (r != 0) {
        error_ = "cannot write to " + what_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zeph
