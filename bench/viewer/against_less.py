#!/usr/bin/env python3
"""miravel against less on a big log, in the same run, each in an 80x25 pseudo-terminal (TERM
xterm-256color), medians of RUNS runs taken in turns:

  first screen  from the start of the program to its first page on the terminal (its last row)
  End           pressed a moment (0.3 s) after the first screen, until the last line is shown
  search        from the first page, for a word that only the last line holds (less: /WORD,
                miravel: F2, the word, Enter), until that line is shown
  memory        miravel's anonymous memory (RssAnon) once it has found the word, against
                16 bytes a line + 64 MiB

The log has LINES lines (2,000,000: about 60 MB, the page cache warm). miravel starts without
its intro (ZEPH_INTRO=off), its other settings as a user has them.
Usage: bench/viewer/against_less.py [RUNS] [LINES]   (default 9, 2000000). Needs the build."""
import os, pty, select, signal, statistics, sys, tempfile, time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
miravel = os.path.join(os.environ.get("ZEPH_BIN", os.path.join(root, "build", "bin")), "miravel")
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 9
lines = int(sys.argv[2]) if len(sys.argv) > 2 else 2_000_000
ROWS, COLS = 25, 80
LAST = b"FINAL-LINE"  # the last line's text: no earlier row holds a character of it in place
WORD = "needle"

KEYS = {"End": {"less": b"G", "miravel": b"\x1b[F"},
        "search": {"less": b"/" + WORD.encode() + b"\r",
                   "miravel": b"\x1bOQ" + WORD.encode() + b"\r"}}


def write_log(path):
    with open(path, "w") as f:
        for n in range(1, lines):
            f.write("%02d:%02d:%02d host event %d ok\n" % (n // 3600 % 24, n // 60 % 60, n % 60, n))
        f.write("%s %s at %d\n" % (LAST.decode(), WORD, lines))
    with open(path, "rb") as f:  # into the page cache
        while f.read(1 << 20):
            pass


class Program:
    def __init__(self, argv, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe(argv[0], argv, env)
        import fcntl, struct, termios
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.out = b""

    def wait_for(self, text, since, limit=60):
        """Seconds from since until text has come (in what came after since was marked)."""
        end = time.perf_counter() + limit
        while text not in self.out:
            left = end - time.perf_counter()
            if left <= 0:
                raise RuntimeError("no %r within %d s" % (text, limit))
            r, _, _ = select.select([self.fd], [], [], left)
            if r:
                try:
                    self.out += os.read(self.fd, 1 << 16)
                except OSError:
                    raise RuntimeError("the program ended before %r" % text)
        return time.perf_counter() - since

    def drain(self, seconds):
        end = time.perf_counter() + seconds
        while time.perf_counter() < end:
            r, _, _ = select.select([self.fd], [], [], max(0, end - time.perf_counter()))
            if r:
                self.out += os.read(self.fd, 1 << 16)

    def send(self, data):
        self.out = b""
        os.write(self.fd, data)
        return time.perf_counter()

    def anonymous_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1])
        return 0

    def close(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def one_run(name, log, env, key):
    argv = ["less", log] if name == "less" else [miravel, log]
    # The first page's last row: less shows 24 lines above its prompt, miravel 20.
    first_row = b"event %d ok" % (24 if name == "less" else 20)
    start = time.perf_counter()
    p = Program(argv, env)
    try:
        first = p.wait_for(first_row, start)
        p.drain(0.3)
        taken = p.wait_for(LAST, p.send(KEYS[key][name]))
        memory = p.anonymous_kib() if name == "miravel" else 0
        return first, taken, memory
    finally:
        p.close()


def main():
    env = dict(os.environ, TERM="xterm-256color", ZEPH_INTRO="off", LESS="", LESSOPEN="")
    env.pop("ZEPH_DISPLAY", None)
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "big.log")
        write_log(log)
        size = os.path.getsize(log)
        got = {(n, k): [] for n in ("less", "miravel") for k in ("first", "End", "search")}
        memory = []
        for _ in range(runs):
            for key in ("End", "search"):
                for name in ("less", "miravel"):
                    first, taken, kib = one_run(name, log, env, key)
                    got[(name, "first")].append(first)
                    got[(name, key)].append(taken)
                    if kib:
                        memory.append(kib)
    print("%d lines, %.1f MB, %d runs (medians)" % (lines, size / 1e6, runs))
    print("%-13s %10s %10s %7s" % ("", "less", "miravel", "ratio"))
    for k in ("first", "End", "search"):
        a = statistics.median(got[("less", k)]) * 1000
        b = statistics.median(got[("miravel", k)]) * 1000
        label = "first screen" if k == "first" else k
        print("%-13s %7.1f ms %7.1f ms %6.2fx" % (label, a, b, b / a))
    budget = (16 * lines + (64 << 20)) / 1024
    m = statistics.median(memory)
    print("memory        miravel %.1f MiB anonymous, budget %.1f MiB (16 B a line + 64 MiB): "
          "%.2f of it" % (m / 1024, budget / 1024, m / budget))


main()
