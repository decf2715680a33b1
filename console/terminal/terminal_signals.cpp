#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "console/terminal/terminal_session.h"

namespace zeph {
namespace {

// The self-pipe and the actions found before ours, in static storage for the handlers.
int pipe_fds[2] = {-1, -1};
constexpr std::array<int, 10> kSignals = {SIGINT, SIGTERM, SIGHUP,  SIGSEGV, SIGABRT,
                                          SIGBUS, SIGFPE,  SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction previous[std::size(kSignals)];

void wake(char what) {
    if (pipe_fds[1] >= 0) {
        ssize_t r = ::write(pipe_fds[1], &what, 1);
        (void)r;  // a full pipe already holds a wake-up
    }
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void reraise_with(int sig, const struct sigaction& action) {
    sigaction(sig, &action, nullptr);
    unblock(sig);
    raise(sig);
}

const struct sigaction& previous_of(int sig) {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (kSignals[i] == sig) return previous[i];
    return previous[0];
}

void on_signal(int sig) {
    int saved_errno = errno;
    switch (sig) {
        case SIGWINCH:
            wake('W');
            break;
        case SIGCONT:
            resume_terminal_from_signal();
            wake('C');
            break;
        case SIGTSTP: {
            restore_terminal_from_signal();
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            struct sigaction ours {};
            sigaction(SIGTSTP, nullptr, &ours);
            reraise_with(SIGTSTP, dfl);  // stops here until continued
            sigaction(SIGTSTP, &ours, nullptr);
            resume_terminal_from_signal();
            wake('C');
            break;
        }
        case SIGINT:
        case SIGTERM:
        case SIGHUP: {
            restore_terminal_from_signal();
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            reraise_with(sig, dfl);  // the exit status is the signal's
            break;
        }
        default:  // a crash: the terminal first, then whatever handled it before
            restore_terminal_from_signal();
            reraise_with(sig, previous_of(sig));
    }
    errno = saved_errno;
}

}  // namespace

TerminalSignals::TerminalSignals() {
    if (::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("terminal: cannot make a pipe: ") +
                                 std::strerror(errno));
    struct sigaction a {};
    a.sa_handler = on_signal;
    sigemptyset(&a.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        a.sa_flags = kSignals[i] == SIGWINCH || kSignals[i] == SIGCONT ? SA_RESTART : 0;
        sigaction(kSignals[i], &a, &previous[i]);
    }
}

TerminalSignals::~TerminalSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    pipe_fds[0] = pipe_fds[1] = -1;
}

int TerminalSignals::wake_fd() const {
    return pipe_fds[0];
}

TerminalSignals::Events TerminalSignals::take_events() {
    Events e;
    char buf[64];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == 'W') e.resized = true;
            if (buf[i] == 'C') e.resumed = true;
        }
    }
    return e;
}

}  // namespace zeph
