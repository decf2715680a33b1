#!/usr/bin/env python3
"""Opening a 5000-line document and quitting at once, against less doing the same in a pty:
median wall time of whole processes, the runs of the three taking turns.
  less       in an 80x25 pty, 'q' waiting when it starts
  headless   miravel, ZEPH_DISPLAY=headless, ZEPH_KEYS=Esc
  terminal   miravel in the same pty, ZEPH_AUDIO=none, Esc waiting when it starts
All without the intro (ZEPH_INTRO=off). Also the shared libraries each miravel run
initialises (LD_DEBUG=libs).
Usage: bench/viewer/start.py [RUNS]   (default 41). Needs the build (scripts/build) and less."""
import fcntl, os, pty, select, statistics, struct, subprocess, sys, tempfile, termios, time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
miravel = os.path.join(os.environ.get("ZEPH_BIN", os.path.join(root, "build", "bin")), "miravel")
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 41
base = {k: v for k, v in os.environ.items()
        if not k.startswith(("ZEPH_", "LESS")) and k not in ("LD_DEBUG", "NO_COLOR")}
base.update(TERM="xterm-256color", ZEPH_INTRO="off")
ESC = b"\x1b"


def in_pty(argv, env, key):
    """Milliseconds from the start of argv on a fresh 80x25 pty, key typed ahead, to its end."""
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.write(fd, key)
    while True:  # drain the screen until the program ends and the pty closes
        select.select([fd], [], [], 5)
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    os.close(fd)
    if status != 0:
        sys.exit(f"{argv[0]} ended with status {status}")
    return elapsed


def headless(doc, env):
    start = time.perf_counter()
    subprocess.run([miravel, doc], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return (time.perf_counter() - start) * 1000


def libraries(work, arg, env, key=None):
    """The shared libraries a run of miravel initialises (in the pty when a key is given)."""
    out = os.path.join(work, "ld")
    env = dict(env, LD_DEBUG="libs", LD_DEBUG_OUTPUT=out)
    if key:
        in_pty([miravel, arg], env, key)
    else:
        subprocess.run([miravel, arg], env=env, stdout=subprocess.DEVNULL, check=True)
    count = 0
    for name in os.listdir(work):
        if name.startswith("ld."):
            with open(os.path.join(work, name)) as f:
                count += sum("calling init:" in line for line in f)
            os.remove(os.path.join(work, name))
    return count


with tempfile.TemporaryDirectory() as work:
    doc = os.path.join(work, "doc.txt")
    with open(doc, "wb") as f:
        for i in range(5000):
            f.write(("%04d " % (i + 1) + "x" * 74).encode() + b"\n")
    less = ["/usr/bin/less", doc]
    headless_env = dict(base, ZEPH_DISPLAY="headless", ZEPH_KEYS="Esc")
    terminal_env = dict(base, ZEPH_DISPLAY="terminal", ZEPH_AUDIO="none")
    times = {"less": [], "headless": [], "terminal": []}
    for _ in range(runs):
        times["less"].append(in_pty(less, base, b"q"))
        times["headless"].append(headless(doc, headless_env))
        times["terminal"].append(in_pty([miravel, doc], terminal_env, ESC))
    m = {name: statistics.median(t) for name, t in times.items()}
    print(f"open and quit, 5000 lines, median of {runs}:")
    print(f"  less (pty)         {m['less']:6.2f} ms")
    for name in ("headless", "terminal"):
        print(f"  miravel {name:10s} {m[name]:6.2f} ms  {m[name] / m['less']:4.2f}x less")
    print("  (the terminal's Esc is a lone Esc: the display waits 30 ms to tell it from a key)")
    counts = (libraries(work, doc, headless_env), libraries(work, doc, terminal_env, ESC),
              libraries(work, "--version", headless_env))
    print("shared libraries initialised: headless %d, terminal %d, --version %d" % counts)
