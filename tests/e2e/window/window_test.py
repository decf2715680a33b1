#!/usr/bin/env python3
"""The window display in a real X server (Xvfb): the programs are driven with xdotool as a user
would, and what the window shows (xwd) is compared pixel by pixel with the PNG picture that the
headless display draws of the same screen, scaled as the window scales it.

Usage: window_test.py MIRAVEL INSTALL SAMPLE_DIR MANUAL   (exit 77: skipped, no Xvfb)
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import differences, read_png, write_png  # noqa: E402
from x_server import XServer, have_xvfb  # noqa: E402

SKIPPED = 77
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class Program:
    """A program started on the window display, its output kept in files."""

    def __init__(self, x, work, args, **env):
        self.out_path = os.path.join(work, "out.txt")
        self.err_path = os.path.join(work, "err.txt")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = subprocess.Popen(
                args, stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                env=x.env(ZEPH_DISPLAY="window", ZEPH_AUDIO="none", **env))
        self.window = x.window_of(self.process.pid)

    def end(self, timeout=20):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = "still running"
        with open(self.out_path, encoding="utf-8", errors="replace") as f:
            out = f.read()
        with open(self.err_path, encoding="utf-8", errors="replace") as f:
            err = f.read()
        return status, out, err


def headless(args, keys, pictures, **env):
    """The same program headless with a key script: the pictures at each key, and its output."""
    e = dict(os.environ, ZEPH_DISPLAY="headless", ZEPH_AUDIO="none", ZEPH_KEYS=keys,
             ZEPH_PICTURES=pictures, **env)
    r = subprocess.run(args, env=e, capture_output=True, timeout=60)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def expect_picture(x, window, png_path, what, work, timeout=10, share=1.0, any_palette=False):
    """Waits until the window shows the picture (all its pixels, or the given share of them):
    the program may still be drawing, and a blinking cursor is shown half the time."""
    png = read_png(png_path)
    deadline = time.time() + timeout
    shot = os.path.join(work, "window.xwd")
    while True:
        picture = x.picture(window, shot)
        wrong, bars_black = differences(picture, png, any_palette)
        matched = 1 - len(wrong) / (png.width * png.height)
        if (matched >= share and bars_black) or time.time() > deadline:
            break
        time.sleep(0.1)
    name = os.path.splitext(os.path.basename(png_path))[0]
    if not check(matched >= share and bars_black,
                 f"{what}: the window shows {png_path} ({len(wrong)} pixels differ"
                 f"{'' if bars_black else ', the bars are not black'})"):
        failed = os.path.join(work, f"window-{name}.png")
        write_png(failed, picture.picture())
        print(f"  the window's picture: {failed}; first differences: {wrong[:5]}")


def steps(x, window, ref, work, table):
    """Each step: a key (a lower-case word is typed as text), then the picture it leads to."""
    for key, number, what in table:
        if key.islower():
            x.type(window, key)
        else:
            x.keys(window, key)
        expect_picture(x, window, f"{ref}/{number}.png", what, work)


def no_display_server(miravel, manual):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(ZEPH_DISPLAY="window", ZEPH_AUDIO="none")
    r = subprocess.run([miravel, manual], env=env, capture_output=True, timeout=30)
    err = r.stderr.decode()
    check(r.returncode == 2, f"no display server: status 2 (got {r.returncode})")
    check(err.startswith("ZEPH_DISPLAY=window: no display server to open a window on (SDL: ") and
          err.endswith(")\n") and err.count("\n") == 1, f"no display server: one line naming the cause ({err!r})")


def viewer(x, miravel, manual, work):
    ref = os.path.join(work, "viewer")
    keys = 'PgDn F2 "colour" Enter Esc Esc'
    status, ref_out = headless([miravel, manual], keys, ref, ZEPH_VIDEO="ega")
    check(status == 0, f"viewer headless: status 0 (got {status})")
    p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega")
    check(x.title(p.window) == "miravel", f"viewer: the title names the program ({x.title(p.window)!r})")
    expect_picture(x, p.window, f"{ref}/0001.png", "viewer's first screen", work)
    check(x.size(p.window) == (1600, 1200),
          f"viewer: the window opens at 4:3, three times the lines ({x.size(p.window)})")
    # Wider than 4:3: the same picture between black bars.
    x.xdotool("windowmove", p.window, "0", "0")
    x.xdotool("windowsize", p.window, "1800", "1200")
    expect_picture(x, p.window, f"{ref}/0001.png", "a wider window", work)
    x.xdotool("windowsize", p.window, "1600", "1200")
    steps(x, p.window, ref, work, [
        ("Next", "0002", "PgDn"),
        ("F2", "0003", "F2: the search field"),
        ("colour", "0009", "the search text typed"),
        ("Return", "0010", "the find highlighted"),
        ("Escape", "0011", "the search ended"),
    ])
    x.keys(p.window, "Escape")
    status, out, err = p.end()
    check(status == 0, f"viewer: Esc ends with status 0 (got {status}; {err!r})")
    check(out == ref_out and "Version" in out,
          f"viewer: the credits on standard output, as headless ({out!r})")


def wait_for_size(x, window, size, timeout=10):
    deadline = time.time() + timeout
    while x.size(window) != size and time.time() < deadline:
        time.sleep(0.1)
    return x.size(window)


def full_screen(miravel, manual, work):
    """Alt-Enter, which a window manager carries out: a server of its own, with openbox, a little
    taller than the window with its title bar, so that all of the window is on the screen."""
    x = XServer(1800, 1300)
    try:
        if not x.start_window_manager():
            print("skipped: full screen (no window manager: Debian openbox)")
            return
        ref = os.path.join(work, "viewer")
        headless([miravel, manual], "Esc", ref, ZEPH_VIDEO="ega")
        p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega")
        expect_picture(x, p.window, f"{ref}/0001.png", "full screen: the window first", work)
        x.typed_keys(p.window, "alt+Return")
        size = wait_for_size(x, p.window, (1800, 1300))
        check(size == (1800, 1300), f"Alt-Enter: the window fills the screen ({size})")
        expect_picture(x, p.window, f"{ref}/0001.png", "Alt-Enter: between black bars", work)
        x.typed_keys(p.window, "alt+Return")
        size = wait_for_size(x, p.window, (1600, 1200))
        check(size == (1600, 1200), f"Alt-Enter again: the window as it was ({size})")
        expect_picture(x, p.window, f"{ref}/0001.png", "Alt-Enter again: the picture", work)
        x.keys(p.window, "Escape")
        status, _, err = p.end()
        check(status == 0, f"full screen: Esc ends with status 0 (got {status}; {err!r})")
    finally:
        x.close()


def installer(x, install, sample, work):
    ref = os.path.join(work, "install")
    disks = ":".join(f"{sample}/disk{n}" for n in range(1, 8))
    drives = dict(ZEPH_DRIVE_A=disks, ZEPH_DRIVE_C=os.path.join(work, "c"))
    os.makedirs(drives["ZEPH_DRIVE_C"])
    headless([install], "Enter Enter Esc", ref, **drives)
    p = Program(x, work, [install], **drives)
    title = x.title(p.window)
    check(title == "install - A: disk1 (1 of 7)", f"installer: the title names the disk ({title!r})")
    expect_picture(x, p.window, f"{ref}/0001.png", "installer's drive dialog", work)
    steps(x, p.window, ref, work, [
        ("Return", "0002", "installer's directory dialog"),
        ("Return", "0003", "installer's disk prompt"),
    ])
    x.keys(p.window, "ctrl+F4")
    deadline = time.time() + 10
    while "(2 of 7)" not in x.title(p.window) and time.time() < deadline:
        time.sleep(0.1)
    # At the disk prompt the title names the key too.
    check(x.title(p.window) == "install - A: disk2 (2 of 7)  Ctrl-F4: next disk",
          f"installer: Ctrl-F4 changes the disk in the title ({x.title(p.window)!r})")
    x.close_window(p.window)
    status, out, err = p.end()
    check(status == 143, f"installer: closing the window ends it with status 143 (got {status}; {err!r})")
    check(out == "", f"installer: nothing left on standard output after a close ({out!r})")


def intro(x, miravel, manual, work):
    ref = os.path.join(work, "intro")
    headless([miravel, manual], "@5000 Space Esc", ref)
    start = time.time()
    p = Program(x, work, [miravel, manual])
    # The first page stands from about 3 s to 10 s, its colours cycling: the window's picture is
    # the same up to the palette, and its twinkling stars.
    time.sleep(max(0, 5.5 - (time.time() - start)))
    expect_picture(x, p.window, f"{ref}/0001.png", "the intro's first page", work, timeout=3,
                   share=0.99, any_palette=True)
    x.keys(p.window, "space")
    expect_picture(x, p.window, f"{ref}/0002.png", "a key: the viewer after the intro", work)
    x.keys(p.window, "Escape")
    status, out, err = p.end()
    check(status == 0, f"intro: the viewer's Esc ends with status 0 (got {status}; {err!r})")


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    miravel, install, sample, manual = sys.argv[1:]
    if not have_xvfb():
        print("skipped: Xvfb, xdotool or xwd is missing (Debian xvfb, xdotool, x11-apps)")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="zeph-window-") as work:
        no_display_server(miravel, manual)
        x = XServer()
        try:
            for name, test, args in [("viewer", viewer, (miravel, manual)),
                                     ("installer", installer, (install, sample)),
                                     ("intro", intro, (miravel, manual))]:
                folder = os.path.join(work, name)
                os.makedirs(folder)
                test(x, *args, folder)
        finally:
            x.close()
        folder = os.path.join(work, "full-screen")
        os.makedirs(folder)
        full_screen(miravel, manual, folder)
        if failures and os.environ.get("ZEPH_KEEP_PICTURES"):
            kept = os.environ["ZEPH_KEEP_PICTURES"]
            subprocess.run(["cp", "-r", work + "/.", kept])
    print("window: all checks passed" if not failures else f"window: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
