#include "platform/dos/private/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace zeph::temp_files {
namespace {

constexpr std::string_view suffix = ".zeph-tmp";

// What an ending signal's handler reads: fixed storage, each slot published by its flag.
struct Slot {
    std::atomic<bool> used{false};
    int dir = -1;
    char name[64] = {};
};
constexpr int slot_count = 32;  // more than the 15 DOS handles
Slot slots[slot_count];
struct sigaction previous[NSIG];
std::atomic<unsigned> counter{0};

void remove_listed() {
    for (Slot& s : slots)
        if (s.used.load()) ::unlinkat(s.dir, s.name, 0);
}

// Removes the files, then lets the signal take the course it had before ours (the terminal's
// restore, a sanitizer's report, the default end).
void on_signal(int sig, siginfo_t* info, void* context) {
    int saved_errno = errno;
    remove_listed();
    const struct sigaction& prev = previous[sig];
    ::sigaction(sig, &prev, nullptr);
    if (prev.sa_flags & SA_SIGINFO) {
        prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler == SIG_DFL) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(sig);
    } else if (prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
    }
    // Still running (a fault comes again, to the action now in place): the handler found
    // before keeps the signal from here on.
    errno = saved_errno;
}

// The signals whose default action ends the process, unless the program ignores them.
void install_once() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const int ending[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                          SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                          SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR,  SIGSYS};
    for (int sig : ending) {
        struct sigaction ours {};
        ours.sa_sigaction = on_signal;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        struct sigaction prev {};
        if (::sigaction(sig, nullptr, &prev) != 0 || prev.sa_handler == SIG_IGN) continue;
        previous[sig] = prev;
        ::sigaction(sig, &ours, nullptr);
    }
}

}  // namespace

std::string name_for(std::string_view final_name) {
    static const std::string pid = std::to_string(::getpid());
    std::string name(1, '.');
    name.append(final_name).append(1, '.').append(pid).append(1, '-');
    name.append(std::to_string(++counter)).append(suffix);
    return name;
}

bool left_by_an_ended_run(std::string_view host) {
    if (host.size() <= suffix.size() || host[0] != '.' ||
        host.substr(host.size() - suffix.size()) != suffix)
        return false;
    host.remove_suffix(suffix.size());
    std::size_t dot = host.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string id(host.substr(dot + 1));
    char* end = nullptr;
    long pid = std::strtol(id.c_str(), &end, 10);
    if (pid <= 0 || *end != '-') return false;
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

Listed::Listed(int dir, const std::string& name) : slot_(-1) {
    install_once();
    if (name.size() >= sizeof slots[0].name) return;
    for (int i = 0; i < slot_count; ++i) {
        Slot& s = slots[i];
        if (s.used.load()) continue;
        s.dir = dir;
        std::memcpy(s.name, name.c_str(), name.size() + 1);
        s.used.store(true);
        slot_ = i;
        return;
    }
}

Listed::~Listed() {
    if (slot_ >= 0) slots[slot_].used.store(false);
}

}  // namespace zeph::temp_files
