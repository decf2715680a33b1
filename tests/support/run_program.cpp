/*
 * Runs a program as a child process and returns its exit status with what it wrote to standard
 * output and standard error. The argument and environment arrays are built before the fork, so the
 * child only has to set up its descriptors, directory and limits and then exec. The parent
 * meanwhile empties both pipes and reaps the child last.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace zeph::testing {

std::string bin_dir() {
    const char* dir = std::getenv("ZEPH_BIN");
    return dir ? dir : "build/bin";
}

namespace {

// The test's environment less its ZEPH_* settings and the variables that `more` sets anew.
std::vector<std::string> program_environment(const std::vector<std::string>& more) {
    // The name keeps its '=', so a new PATH= replaces PATH=/bin but leaves PATHEXT=x alone.
    auto set_anew = [&](std::string_view entry) {
        std::string_view name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(more.begin(), more.end(),
                           [&](const std::string& m) { return m.starts_with(name); });
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ZEPH_", 5) != 0 && !set_anew(*e)) env.emplace_back(*e);
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// The result points into the given strings, which must stay alive and unchanged until the exec.
// The closing null is how execve finds the end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// In the child: only calls that are safe after fork, then exec.
[[noreturn]] void start(const ProgramRun& run, char** argv, char** envp, int out, int err) {
    int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Copies made by dup2 lack close-on-exec, so 0, 1 and 2 survive the exec while the original
    // pipe ends close. With errors_in_output both streams share one pipe, which keeps their order,
    // and the other pipe simply ends empty.
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(run.errors_in_output ? out : err, 2) < 0)
        ::_exit(126);
    if (!run.dir.empty() && ::chdir(run.dir.c_str()) != 0) ::_exit(126);
    if (run.file_limit > 0) {
        rlimit limit{static_cast<rlim_t>(run.file_limit), static_cast<rlim_t>(run.file_limit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (run.time_limit > 0) ::alarm(run.time_limit);  // it outlives the exec
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// Reads both pipes to their ends, whichever has bytes, so that neither fills up.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* into[2] = {&out, &err};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) continue;  // EINTR
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || !fds[k].revents) continue;
            ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                into[k]->append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[k].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[k].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

RunResult run_program(const ProgramRun& run) {
    std::string path =
        run.program.find('/') == std::string::npos ? bin_dir() + "/" + run.program : run.program;
    std::vector<std::string> args{path};
    args.insert(args.end(), run.args.begin(), run.args.end());
    std::vector<std::string> env = program_environment(run.env);
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) start(run, argv.data(), envp.data(), out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    RunResult r{-1, "", ""};
    // A pipe ends only when its last write end is closed, hence the parent closes its own copies
    // first. Draining comes before waitpid because a child blocked on a full pipe would never
    // exit.
    drain(out[0], err[0], r.out, r.err);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    // Death by a signal, such as the alarm's, gives -1. A failed setup in the child shows as 126
    // and a failed exec as 127.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace zeph::testing
