/*
 * Sends print jobs to a file, a shell command or the spooler. The first write opens the
 * destination and later ones add to it until end_job() closes it and, for a process, waits for its
 * exit status. The open descriptor marks a running job, and a process id beside it tells a command
 * from a file. A job stopped through the wait hook is let go without waiting, and its process is
 * collected later.
 */
#include "platform/printer/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

// How long a write waits for room between looks at the wait hook: a frame of the screen.
constexpr int kWaitSliceMs = 25;

}  // namespace

Printer::Printer(std::optional<std::string> setting) : setting_(std::move(setting)) {}

// Waits for a job still open, but not for dropped ones.
Printer::~Printer() {
    end_job();
    collect_dropped();
}

void Printer::drop_job() {
    ::close(fd_);
    fd_ = -1;
    // The id is kept so that the ended process can be reaped later and does not stay a zombie.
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
    if (pid_ >= 0) finish_process();
    error_ = std::move(reason);
}

bool Printer::start_job() {
    error_.clear();
    collect_dropped();
    if (setting_ && setting_->starts_with('|')) {
        // The + 1 skips the bar, so "|cat" runs cat.
        const char* argv[] = {"/bin/sh", "-c", setting_->c_str() + 1, nullptr};
        return spawn("print command", argv, false);
    }
    if (!setting_ && lp_on_path()) {
        const char* argv[] = {"lp", "-o", "raw", nullptr};
        return spawn("lp", argv, true);
    }
    std::string path = setting_ ? *setting_ : "LPT1.PRN";
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail("cannot write to " + path + ": " + std::strerror(errno));
        return false;
    }
    what_ = path;
    return true;
}

bool Printer::spawn(const char* what, const char* const argv[], bool search_path) {
    what_ = what;
    int p[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child, which has just the copy on
    // its standard input. A write end inherited there would keep it from ever seeing the end of
    // its input.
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
    char* const* args = const_cast<char* const*>(argv);
    int r = search_path ? posix_spawnp(&pid_, argv[0], &actions, nullptr, args, environ)
                        : posix_spawn(&pid_, argv[0], &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[0]);
    if (r != 0) {
        // No process exists, so the id is cleared before fail(), which would otherwise wait for
        // it.
        pid_ = -1;
        ::close(p[1]);
        if (stderr_file_) std::fclose(stderr_file_);
        stderr_file_ = nullptr;
        fail(std::string("cannot start ") + argv[0] + ": " + std::strerror(r));
        return false;
    }
    fd_ = p[1];
    // A full pipe is waited for in write(), after the wait hook.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
}

std::string Printer::finish_process() {
    // The input is closed before the wait: a command that reads to the end of its input would not
    // exit otherwise, and waitpid() would hang.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // Read after the wait, when the process itself can add nothing more.
    std::string said = stderr_file_ ? last_line(stderr_file_) : "";
    if (stderr_file_) std::fclose(stderr_file_);
    stderr_file_ = nullptr;
    // Success is judged by the exit status alone, so warnings on standard error do not fail a job.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (!said.empty()) return said;
    if (WIFSIGNALED(status)) return what_ + " ended by signal " + std::to_string(WTERMSIG(status));
    return what_ + " exited with status " + std::to_string(WEXITSTATUS(status));
}

bool Printer::write(const void* data, std::size_t size) {
    if (dropped_) return true;
    if (fd_ < 0 && !start_job()) return false;
    const char* p = static_cast<const char*>(data);
    std::uint64_t waited_us = 0;
    while (size > 0) {
        ssize_t n = write_no_sigpipe(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The hook is asked before the first wait too, with 0, so a stop takes effect without
            // a delay.
            if (wait_hook_ && wait_hook_(waited_us)) {
                drop_job();
                return true;
            }
            pollfd out{fd_, POLLOUT, 0};
            auto start = std::chrono::steady_clock::now();
            ::poll(&out, 1, wait_hook_ ? kWaitSliceMs : -1);
            // Set anew rather than summed: after two waits of 25 ms the hook gets about 25000 each
            // time, not 50000.
            waited_us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
            continue;
        }
        if (n < 0) {
            int e = errno;
            if (pid_ >= 0) {
                ::close(fd_);
                fd_ = -1;
                // The process is collected first because its own last message explains the failure
                // better than EPIPE; the general text serves when it exited with status 0.
                std::string why = finish_process();
                fail(why.empty() ? what_ + " stopped reading" : why);
            } else {
                fail("cannot write to " + what_ + ": " + std::strerror(e));
            }
            return false;
        }
        // A pipe may take part of the data, say 4096 of 10000 bytes; the loop goes on with the
        // remaining 5904.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Printer::end_job() {
    // Cleared even with no job open, as after a drop, so that the next write starts a new job.
    dropped_ = false;
    if (fd_ < 0) return true;
    if (pid_ >= 0) {
        std::string why = finish_process();
        if (!why.empty()) {
            error_ = why;
            return false;
        }
        return true;
    }
    // Closing a file can report a write error that came late, so its result decides whether the
    // job succeeded.
    int r = ::close(fd_);
    fd_ = -1;
    if (r != 0) {
        error_ = "cannot write to " + what_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zeph
