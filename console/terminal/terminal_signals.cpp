#include "console/terminal/private/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "console/terminal/private/terminal_session.h"

namespace zeph {
namespace {

// The self-pipe and the actions found before ours, in static storage for the handlers.
int pipe_fds[2] = {-1, -1};
struct sigaction previous[NSIG];
bool installed[NSIG];

// Every signal whose default action ends the process (or dumps its core), the real-time ones
// included; and the three the display works with.
std::vector<int> handled_signals() {
    std::vector<int> out = {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                            SIGFPE,    SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,
                            SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                            SIGSYS,    SIGTSTP, SIGCONT, SIGWINCH};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) out.push_back(sig);
    return out;
}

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

bool is_default(const struct sigaction& a) {
    return !(a.sa_flags & SA_SIGINFO) && a.sa_handler == SIG_DFL;
}

bool is_crash(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP ||
           sig == SIGABRT || sig == SIGSYS;
}

void on_signal(int sig, siginfo_t* info, void* context);

struct sigaction our_action(int sig) {
    struct sigaction a {};
    a.sa_sigaction = on_signal;
    a.sa_flags = SA_SIGINFO | (sig == SIGWINCH || sig == SIGCONT ? SA_RESTART : 0);
    sigemptyset(&a.sa_mask);
    return a;
}

bool is_ours(const struct sigaction& a) {
    return (a.sa_flags & SA_SIGINFO) && a.sa_sigaction == on_signal;
}

// Hands an ending signal to whatever had it before us: the default action ends the process
// with the signal's status; a handler of someone else's (a sanitizer's report) runs.
void pass_on(int sig, siginfo_t* info, void* context) {
    const struct sigaction& prev = previous[sig];
    struct sigaction ours {};
    sigaction(sig, &prev, &ours);
    const bool fault = is_crash(sig) && sig != SIGABRT && info && info->si_code > 0;
    // A fault from the processor comes again as the handler returns, to the handler found
    // before, with its own context.
    if (fault) return;
    if (is_default(prev)) {
        unblock(sig);
        raise(sig);  // ends the process here
    } else if (prev.sa_flags & SA_SIGINFO) {
        prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
    }
    // The process goes on: the display takes the terminal again.
    sigaction(sig, &ours, nullptr);
    resume_terminal_from_signal();
    wake('C');
}

void on_signal(int sig, siginfo_t* info, void* context) {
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
            sigaction(SIGTSTP, &dfl, &ours);
            unblock(SIGTSTP);
            raise(SIGTSTP);  // stops here until continued
            sigaction(SIGTSTP, &ours, nullptr);
            resume_terminal_from_signal();
            wake('C');
            break;
        }
        default:  // the process ends: the terminal first
            restore_terminal_from_signal();
            pass_on(sig, info, context);
    }
    errno = saved_errno;
}

}  // namespace

TerminalSignals::TerminalSignals() {
    if (::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("terminal: cannot make a pipe: ") +
                                 std::strerror(errno));
    for (int sig : handled_signals()) {
        installed[sig] = false;
        if (sigaction(sig, nullptr, &previous[sig]) != 0) continue;
        // An ignored signal stays ignored (nohup, a background job's Ctrl-C), and someone
        // else's handler keeps its signal; only a crash goes through us first, so that a
        // sanitizer's report reaches a restored terminal.
        if (!is_default(previous[sig]) && !is_crash(sig)) continue;
        if (!(previous[sig].sa_flags & SA_SIGINFO) && previous[sig].sa_handler == SIG_IGN) continue;
        const struct sigaction ours = our_action(sig);
        installed[sig] = sigaction(sig, &ours, nullptr) == 0;
    }
}

TerminalSignals::~TerminalSignals() {
    for (int sig : handled_signals()) {
        if (!installed[sig]) continue;
        // Someone who took the signal after us keeps it.
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && is_ours(now))
            sigaction(sig, &previous[sig], nullptr);
        installed[sig] = false;
    }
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
