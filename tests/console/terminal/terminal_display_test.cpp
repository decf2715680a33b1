#include "console/terminal/private/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/core/program_exit.h"

namespace zeph {
namespace {

// The terminal display runs on the machine's clock; the tests give it one of their own.
RealClock clock;

// A pseudo-terminal: the display works on the slave side, the test types and reads on the
// master side as the terminal would.
class Pty {
  public:
    // The size goes in with openpty, so a display sees it from its first look. Failure is thrown
    // because gtest's ASSERT macros cannot be used in a constructor.
    explicit Pty(int cols = 80, int rows = 25) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("pty");
    }
    // After hang_up() the master is already closed and holds -1. Closing its old number again
    // could hit a descriptor opened since.
    ~Pty() {
        if (master_ >= 0) ::close(master_);
        ::close(slave_);
    }
    int slave() const { return slave_; }
    // The ASSERT leaves only this function: after a short write the failure is recorded, but the
    // calling test carries on.
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // The terminal goes away (its window closed) without a hang-up signal.
    void hang_up() {
        ::close(master_);
        master_ = -1;
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }
    // What the display wrote, until it has been quiet for a moment.
    std::string output() {
        std::string out;
        pollfd p{master_, POLLIN, 0};
        char buf[4096];
        // Each chunk that arrives starts a new wait of 100 ms. After hang_up() the descriptor is
        // -1, which poll ignores, so the result is then empty.
        while (::poll(&p, 1, 100) > 0) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            // At end of file or on an error poll would keep reporting the descriptor ready, and
            // the loop would not end.
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }

  private:
    int master_ = -1, slave_ = -1;
};

// Both directions use the one slave descriptor, which the Pty still owns and closes.
TerminalDisplay::Options on(const Pty& pty) {
    TerminalDisplay::Options o;
    o.in_fd = o.out_fd = pty.slave();
    o.term = "zeph-no-such-terminal";  // no entry: xterm's sequences, whatever terminfo holds
    return o;
}

// Compares field by field, since padding inside termios may differ between equal settings. The
// line speeds are not looked at.
bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalDisplay, RefusesWhatIsNotATerminal) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    TerminalDisplay::Options o;
    // The read end as input and the write end as output: both work as descriptors, but neither is
    // a terminal.
    o.in_fd = fds[0];
    o.out_fd = fds[1];
    EXPECT_THROW(TerminalDisplay(clock, o), std::runtime_error);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(TerminalDisplay, RefusesATerminalThatCannotShowAFullScreenAndLeavesItAlone) {
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    TerminalDisplay::Options o = on(pty);
    o.term = "dumb";
    try {
        TerminalDisplay d(clock, o);
        // Reached only when the constructor did not throw. ADD_FAILURE does not return, so the
        // settings and the output are still checked below.
        ADD_FAILURE() << "a dumb terminal was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "terminal: TERM=dumb has no cursor addressing: it cannot show the full screen");
    }
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(same_settings(before, after));
    // The refusal has to come before the first byte is written, not only before the settings are
    // changed.
    EXPECT_EQ(pty.output(), "");
}

TEST(TerminalDisplay, RawWhileOpenAndTheSettingsBackExactlyAfter) {
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    {
        // The inner block ends the display's life before the settings are read for the second
        // time.
        TerminalDisplay d(clock, on(pty));
        termios raw{};
        tcgetattr(pty.slave(), &raw);
        // Without ICANON keys arrive before a line is complete, and without ISIG Ctrl-C arrives as
        // byte 3 instead of raising a signal. Without ICRNL Enter stays 13, which the key test
        // below expects.
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
    }
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(same_settings(before, after));
}

TEST(TerminalDisplay, KeysFromTheTerminal) {
    Pty pty;
    TerminalDisplay d(clock, on(pty));
    ScreenModel s;
    // Three keys in one write: the sequence for the up arrow must end at its A, so that the x
    // after it is a key of its own.
    pty.type("\x1b[Ax\r");
    EXPECT_EQ(d.take_key(s).scan, scan::up);
    EXPECT_EQ(d.take_key(s).ascii, 'x');
    EXPECT_EQ(d.take_key(s).ascii, 13);
    pty.type("\x1b");  // a lone Esc comes after the timeout
    Key esc = d.take_key(s);
    EXPECT_EQ(esc.ascii, 27);
    EXPECT_EQ(esc.scan, scan::esc);
}

TEST(TerminalDisplay, AnEscTypedWhileTheProgramIsBusyIsSeenAtTheNextLook) {
    Pty pty;
    TerminalDisplay d(clock, on(pty));
    pty.type("\x1b");
    ::usleep(3 * KeyParser::kEscTimeoutUs);  // busy: printing, drawing, nobody reads
    auto k = d.peek_key();                   // the timeout ran from its arrival
    ASSERT_TRUE(k);
    EXPECT_EQ(k->ascii, 27);
}

TEST(TerminalDisplay, AClosedTerminalEndsAProgramWaitingForAKey) {
    Pty pty;
    TerminalDisplay d(clock, on(pty));
    ScreenModel s;
    pty.type("a");
    EXPECT_EQ(d.take_key(s).ascii, 'a');
    pty.hang_up();
    try {
        d.take_key(s);
        // Without the exception take_key() would have to return a key or wait for ever; FAIL
        // covers only the first.
        FAIL() << "a key from a closed terminal";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 3);
    }
}

TEST(TerminalDisplay, CtrlF4ChangesTheDiskAndIsNotAKey) {
    Pty pty;
    int changes = 0;
    auto o = on(pty);
    // The callback is set before the display is made from these options. The counter it refers to
    // is declared earlier still, so it outlives the display.
    o.disk_change = [&] { ++changes; };
    TerminalDisplay d(clock, o);
    ScreenModel s;
    // ESC [1;5S is xterm's Ctrl-F4. One take_key() call meets it, runs the callback and goes on to
    // the q, so the count is already 1 when q is returned.
    pty.type("\x1b[1;5Sq");
    EXPECT_EQ(d.take_key(s).ascii, 'q');
    EXPECT_EQ(changes, 1);
}

TEST(TerminalDisplay, CtrlCIsABreakSeenAheadOfOtherKeys) {
    Pty pty;
    TerminalDisplay d(clock, on(pty));
    // The break byte stands behind a and b, and break_waiting() must find it with neither of them
    // taken. The short sleep lets the bytes cross the pseudo-terminal first.
    pty.type("ab\x03");
    ::usleep(20'000);
    EXPECT_TRUE(d.break_waiting());
    d.flush_keys();
    EXPECT_FALSE(d.peek_key());
}

TEST(TerminalDisplay, PlainLinesThenTheFullScreenThenTheFinalRows) {
    Pty pty;
    TerminalDisplay d(clock, on(pty));
    for (char c : std::string("hi\n")) d.plain_write(static_cast<std::uint8_t>(c), 0x07);
    d.plain_write('!', 0x0C);
    d.plain_write(13, 0x0C);
    d.plain_write(10, 0x0C);
    EXPECT_EQ(pty.output(), "\x1b[0mhi\r\n\x1b[0;91;40m!\r\x1b[0m\n");
    d.enter_full_screen();
    ScreenModel s;
    for (char c : std::string("Bye")) s.put(static_cast<std::uint8_t>(c));
    d.present(s);
    std::string full = pty.output();
    // The wheel as Up and Down (alternate scroll), asked for with the alternate screen.
    EXPECT_EQ(full.rfind("\x1b[?1049h\x1b[?7l\x1b[?1007h", 0), 0u);
    EXPECT_NE(full.find("Bye"), std::string::npos);
    d.finish(s, true);
    std::string end = pty.output();
    auto leave = end.find("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    EXPECT_EQ(end.substr(leave + 8, 5), "Bye\r\n");
    EXPECT_LT(end.find("\x1b[?1007l"), leave);
}

// The rows offered a program that follows the screen's height: the terminal's from 20 to 60,
// 25 below that (the screen is cut), or the setting's; a resize is seen at once.
TEST(TerminalDisplay, OffersItsHeightFromTwentyToSixtyRows) {
    const struct {
        int rows, fixed, offered;
    } cases[] = {{40, 0, 40}, {24, 0, 24}, {20, 0, 20}, {19, 0, 25}, {100, 0, 60}, {24, 50, 50}};
    for (const auto& c : cases) {
        Pty pty(80, c.rows);
        TerminalDisplay::Options o = on(pty);
        o.rows = c.fixed;
        TerminalDisplay d(clock, o);
        EXPECT_EQ(d.rows(), c.offered) << c.rows << " rows, ZEPH_ROWS " << c.fixed;
    }
    Pty pty(80, 40);
    TerminalDisplay d(clock, on(pty));
    pty.resize(80, 30);
    ::raise(SIGWINCH);
    EXPECT_EQ(d.rows(), 30);
}

TEST(TerminalDisplay, SmallTerminalShowsThePartThatFitsTakesKeysAndRedrawsWhenResized) {
    Pty pty(70, 20);
    TerminalDisplay d(clock, on(pty));
    ScreenModel s;
    d.enter_full_screen();
    s.set_cursor_shape(0);
    // With 20 rows and the text ending on row 24, the view starts at row 24 - 20 + 1 = 5, so row 1
    // falls outside. Capital T and R occur in neither the title nor the sequences, so searching
    // for the bare letter is enough.
    s.putcell(ScreenModel::offset(1, 1), 'T', 0x1F);    // dropped: the text ends on row 24
    s.putcell(ScreenModel::offset(1, 24), 'S', 0x1F);   // the status row: the view's last
    s.putcell(ScreenModel::offset(75, 24), 'R', 0x1F);  // beyond the 70 columns
    d.present(s);
    std::string small = pty.output();
    EXPECT_EQ(small.find('T'), std::string::npos);
    EXPECT_NE(small.find("\x1b[20H\x1b[97;44mS"), std::string::npos);  // row 24 on row 20
    EXPECT_EQ(small.find('R'), std::string::npos);
    EXPECT_NE(small.find("\x1b]2;screen cut to 70x20: rows 5-24, columns 1-70 of 80x25\a"),
              std::string::npos);
    pty.type("k");  // keys reach the program at any size
    EXPECT_EQ(d.take_key(s).ascii, 'k');
    // The pseudo-terminal is not the test's controlling terminal, so the kernel sends this process
    // no SIGWINCH for the new size. The test raises it by hand before the next present().
    pty.resize(80, 25);
    ::raise(SIGWINCH);
    d.present(s);
    std::string whole = pty.output();
    EXPECT_NE(whole.find("\x1b[2J"), std::string::npos);  // drawn afresh
    EXPECT_NE(whole.find('T'), std::string::npos);
    EXPECT_NE(whole.find('R'), std::string::npos);
    EXPECT_NE(whole.find("\x1b[23;0t"), std::string::npos);  // the terminal's own title back
    d.finish(s, true);
}

TEST(TerminalDisplay, TitleAndBell) {
    Pty pty;
    TerminalDisplay d(clock, on(pty));
    d.set_title("DISK 2\x07");
    d.bell();
    // The 7 inside the title would end the title sequence early, so it is left out: the first BEL
    // here closes the title and the second is bell(). 22;0t saves the terminal's own title, which
    // 23;0t brings back.
    EXPECT_EQ(pty.output(), "\x1b[22;0t\x1b]2;DISK 2\a\a");
}

}  // namespace
}  // namespace zeph
