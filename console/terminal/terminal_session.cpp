#include "console/terminal/private/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace zeph {
namespace {

// Signal handlers can reach only what lies in static storage: the one live session's state.
struct Live {
    int in_fd = -1, out_fd = -1;
    termios saved{}, raw{};
    volatile std::sig_atomic_t active = 0;  // a session is open
    volatile std::sig_atomic_t raw_on = 0;  // raw mode is applied now
    volatile std::sig_atomic_t full_screen = 0;
    volatile std::sig_atomic_t title = 0;
    // The terminal's sequences for entering and leaving the full screen.
    char enter[256] = {}, leave[256] = {};
    std::size_t enter_size = 0, leave_size = 0;
    // Standard error while the full screen is up: fd 2 points at held_fd, an unnamed file, and
    // the terminal it pointed at is kept in error_fd.
    int held_fd = -1, error_fd = -1;
    volatile std::sig_atomic_t holding = 0;
};
Live live;

// More than this of standard error is not worth a scroll through: the rest is left out.
constexpr off_t kHeldMax = off_t{16} << 20;
constexpr std::string_view kHeldCut = "terminal: standard error cut at 16 MiB\n";

constexpr std::string_view kEnterFull = "\x1b[?1049h\x1b[?7l";
// Colours, scroll region, autowrap, cursor shape and visibility, then the main screen.
constexpr std::string_view kLeaveFull = "\x1b[0m\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

void keep(std::string_view s, char (&buffer)[256], std::size_t& size) {
    size = std::min(s.size(), sizeof buffer);
    std::memcpy(buffer, s.data(), size);
}
std::string_view entering() {
    return {live.enter, live.enter_size};
}
std::string_view leaving() {
    return {live.leave, live.leave_size};
}
constexpr std::string_view kLeavePlain = "\x1b[0m";
constexpr std::string_view kTitleBack = "\x1b[23;0t";

// async-signal-safe: write and poll only.
bool write_raw(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EAGAIN) {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 100);
        } else if (!(w < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

void put(std::string_view s) {
    write_raw(live.out_fd, s.data(), s.size());
}

bool same_file(int a, int b) {
    struct stat sa = {};
    struct stat sb = {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Points standard error at the held file, empty, when it is a terminal (async-signal-safe).
void hold_stderr() {
    if (live.holding || live.held_fd < 0) return;
    if (::ftruncate(live.held_fd, 0) != 0 || ::lseek(live.held_fd, 0, SEEK_SET) != 0) return;
    if (::dup2(live.held_fd, STDERR_FILENO) < 0) return;
    live.holding = 1;
}

// Standard error back on the terminal, and what was held written to it (async-signal-safe).
// Left alone when someone else pointed fd 2 elsewhere meanwhile.
void release_stderr() {
    if (!live.holding) return;
    live.holding = 0;
    if (!same_file(live.held_fd, STDERR_FILENO)) return;
    ::dup2(live.error_fd, STDERR_FILENO);
    off_t left = ::lseek(live.held_fd, 0, SEEK_END);
    const bool cut = left > kHeldMax;
    if (cut) left = kHeldMax;
    ::lseek(live.held_fd, 0, SEEK_SET);
    static char buf[4096];  // no stack to spare in a crash handler
    while (left > 0) {
        ssize_t n = ::read(live.held_fd, buf, left < off_t{sizeof buf} ? left : sizeof buf);
        if (n <= 0) break;
        write_raw(STDERR_FILENO, buf, static_cast<std::size_t>(n));
        left -= n;
    }
    if (cut) write_raw(STDERR_FILENO, kHeldCut.data(), kHeldCut.size());
}

// Sets up the held file once, outside any signal handler: the handlers only reuse it.
void prepare_held_stderr() {
    if (live.held_fd >= 0 || !::isatty(STDERR_FILENO)) return;
    std::FILE* f = std::tmpfile();
    if (!f) return;
    live.held_fd = ::fcntl(fileno(f), F_DUPFD_CLOEXEC, 3);
    std::fclose(f);
    live.error_fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (live.held_fd < 0 || live.error_fd < 0) {
        if (live.held_fd >= 0) ::close(live.held_fd);
        if (live.error_fd >= 0) ::close(live.error_fd);
        live.held_fd = live.error_fd = -1;
    }
}

void restore_live() {
    if (!live.active || !live.raw_on) return;
    put(live.full_screen ? leaving() : kLeavePlain);
    if (live.title) put(kTitleBack);
    ::tcsetattr(live.in_fd, TCSANOW, &live.saved);
    live.raw_on = 0;
    release_stderr();  // after the terminal's own line ends are back
}

void at_exit_restore() {
    int saved_errno = errno;
    restore_live();
    errno = saved_errno;
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
    return write_raw(fd, bytes.data(), bytes.size());
}

void restore_terminal_from_signal() {
    int saved_errno = errno;
    restore_live();
    errno = saved_errno;
}

void resume_terminal_from_signal() {
    int saved_errno = errno;
    if (live.active) {
        if (!live.raw_on) {
            // The shell may have changed the settings while we were stopped: take them again.
            ::tcgetattr(live.in_fd, &live.saved);
            if (live.full_screen) {
                put(entering());
                hold_stderr();
            }
        }
        // Also after a stop we could not see (SIGSTOP), in case the shell took raw mode away.
        ::tcsetattr(live.in_fd, TCSANOW, &live.raw);
        live.raw_on = 1;
    }
    errno = saved_errno;
}

TerminalSession::TerminalSession(int in_fd, int out_fd) {
    if (live.active) throw std::runtime_error("terminal: a session is already open");
    termios saved{};
    if (!::isatty(in_fd) || !::isatty(out_fd) || ::tcgetattr(in_fd, &saved) != 0)
        throw std::runtime_error(
            "ZEPH_DISPLAY=terminal: standard output must be a terminal, and the keys need one "
            "(standard input or /dev/tty)");
    termios raw = saved;
    // Keys as they are typed, Ctrl-C and Ctrl-S among them; output bytes as they are sent.
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    live.in_fd = in_fd;
    live.out_fd = out_fd;
    live.saved = saved;
    live.raw = raw;
    live.full_screen = 0;
    live.title = 0;
    keep(kEnterFull, live.enter, live.enter_size);
    keep(kLeaveFull, live.leave, live.leave_size);
    if (::tcsetattr(in_fd, TCSADRAIN, &raw) != 0)
        throw std::runtime_error(std::string("terminal: cannot enter raw mode: ") +
                                 std::strerror(errno));
    live.raw_on = 1;
    live.active = 1;
    static bool registered = false;
    if (!registered) {
        registered = std::atexit(at_exit_restore) == 0;
#if defined(__SANITIZE_ADDRESS__)
        // A sanitizer's report ends the program without exit's hooks: its text is held too.
        __sanitizer_set_death_callback(at_exit_restore);
#endif
    }
}

TerminalSession::~TerminalSession() {
    restore();
    live.active = 0;
    for (int* fd : {&live.held_fd, &live.error_fd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void TerminalSession::use_sequences(std::string_view enter, std::string_view leave) {
    keep(enter, live.enter, live.enter_size);
    keep(leave, live.leave, live.leave_size);
}

void TerminalSession::enter_full_screen() {
    if (live.full_screen) return;
    prepare_held_stderr();
    put(entering());
    live.full_screen = 1;
    hold_stderr();
}

void TerminalSession::leave_full_screen() {
    if (!live.full_screen) return;
    put(leaving());
    live.full_screen = 0;
}

void TerminalSession::resave_main_screen() {
    if (!live.full_screen) return;
    put(leaving());
    put(entering());
}

bool TerminalSession::full_screen() const {
    return live.full_screen;
}

void TerminalSession::title_set() {
    if (live.title) return;
    put("\x1b[22;0t");  // keeps the terminal's own title on its stack
    live.title = 1;
}

void TerminalSession::title_back() {
    if (live.title) put("\x1b[23;0t\x1b[22;0t");  // back from the stack, and kept there again
}

void TerminalSession::restore() {
    if (!live.active) return;
    ::tcdrain(live.out_fd);
    restore_live();
    live.full_screen = 0;
}

}  // namespace zeph
