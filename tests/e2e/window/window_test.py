#!/usr/bin/env python3
"""The window display in a real X server (Xvfb): the programs are driven with xdotool as a user
would, and what the window shows (xwd) is compared pixel by pixel with the PNG picture that the
headless display draws of the same screen, scaled by the window's rule.

Usage: window_test.py MIRAVEL INSTALL SAMPLE_DIR MANUAL   (exit 77: skipped, no Xvfb)
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import differences, read_png, write_png  # noqa: E402
from x_server import XServer, have_xvfb, write_cookie_file  # noqa: E402

SKIPPED = 77
ENDED = " - ended: press a key or close the window"
STOPPED = "the window was closed: the installation was stopped and is not complete"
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

    def output(self):
        with open(self.out_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def end(self, timeout=20):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            status = "still running"
        with open(self.err_path, encoding="utf-8", errors="replace") as f:
            err = f.read()
        return status, self.output(), err

    def running(self):
        return self.process.poll() is None


def headless(args, keys, pictures, **env):
    """The same program headless with a key script: the pictures at each key, and its output."""
    e = dict(os.environ, ZEPH_DISPLAY="headless", ZEPH_AUDIO="none", ZEPH_KEYS=keys,
             ZEPH_PICTURES=pictures, **env)
    r = subprocess.run(args, env=e, capture_output=True, timeout=60)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def expect_picture(x, window, png_path, what, work, timeout=10, share=1.0, any_palette=False,
                   scaling="sharp"):
    """Waits until the window shows the picture (all its pixels, or the given share of them):
    the program may still be drawing, and a blinking cursor is shown half the time. Gives the
    picture's place in the window."""
    png = read_png(png_path)
    deadline = time.time() + timeout
    shot = os.path.join(work, "window.xwd")
    while True:
        picture = x.picture(window, shot)
        wrong, bars_black, place = differences(picture, png, any_palette, scaling)
        compared = place[2] * place[3] if not any_palette else png.width * png.height
        matched = 1 - len(wrong) / compared
        if (matched >= share and bars_black) or time.time() > deadline:
            break
        time.sleep(0.1)
    name = os.path.splitext(os.path.basename(png_path))[0]
    if not check(matched >= share and bars_black,
                 f"{what}: the window shows {png_path} at {place} ({len(wrong)} pixels differ"
                 f"{'' if bars_black else ', the bars are not black'})"):
        failed = os.path.join(work, f"window-{name}.png")
        write_png(failed, picture.picture())
        print(f"  the window's picture: {failed}; first differences: {wrong[:5]}")
    return place


def steps(x, window, ref, work, table):
    """Each step: a key (a lower-case word is typed as text), then the picture it leads to."""
    for key, number, what in table:
        if key.islower():
            x.type(window, key)
        else:
            x.keys(window, key)
        expect_picture(x, window, f"{ref}/{number}.png", what, work)


def wait_for_size(x, window, size, timeout=10):
    deadline = time.time() + timeout
    while x.size(window) != size and time.time() < deadline:
        time.sleep(0.1)
    return x.size(window)


def ended_and_closed(x, p, what, status_wanted=0):
    """The program has ended: its last screen stays, the title says so, until a key."""
    title = x.wait_for_title(p.window, ENDED)
    check(title.endswith(ENDED), f"{what}: the title says the program has ended ({title!r})")
    check(p.running(), f"{what}: the window stays after the end")
    x.keys(p.window, "space")
    # xdotool types into the window that has the focus through XTEST, and lets go through
    # XSendEvent: with the window gone the key would stay held in the server, repeating.
    x.xdotool("keyup", "space")
    status, out, err = p.end()
    check(status == status_wanted,
          f"{what}: a key closes it, status {status_wanted} (got {status}; {err!r})")
    return out


def refusals(miravel, manual, work):
    """A window that cannot be had: one line naming the display and why, status 2."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(ZEPH_DISPLAY="window", ZEPH_AUDIO="none")

    def refused(what, pattern, **extra):
        r = subprocess.run([miravel, manual], env=dict(env, **extra), capture_output=True,
                           timeout=30)
        err = r.stderr.decode()
        check(r.returncode == 2, f"{what}: status 2 (got {r.returncode})")
        check(re.fullmatch("ZEPH_DISPLAY=window: " + pattern + r" \(SDL: .*\)\n", err) is not None,
              f"{what}: one line saying so ({err!r})")

    refused("no display set", "no display set: DISPLAY and WAYLAND_DISPLAY are empty")
    free = next(n for n in range(1999, 1000, -1) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    refused("no server at the display", f"cannot connect to DISPLAY ':{free}': .+", DISPLAY=f":{free}")
    cookies, nothing = os.path.join(work, "cookies"), os.path.join(work, "no-cookies")
    write_cookie_file(cookies)
    open(nothing, "wb").close()
    x = XServer(800, 600, auth=cookies)
    try:
        refused("a server that wants a cookie", f"DISPLAY '{x.display}' refused the connection "
                r"\(authorisation\): .+", DISPLAY=x.display, XAUTHORITY=nothing)
        p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega")  # with the cookie
        x.keys(p.window, "Escape")
        ended_and_closed(x, p, "with the cookie")
    finally:
        x.close()


def viewer(x, miravel, manual, work):
    ref = os.path.join(work, "viewer")
    keys = 'Down Down Down PgDn F2 "colour" Enter Esc Esc'
    status, ref_out = headless([miravel, manual], keys, ref, ZEPH_VIDEO="ega")
    check(status == 0, f"viewer headless: status 0 (got {status})")
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, "Pictures"))
    p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega", HOME=home)
    check(x.title(p.window) == "miravel", f"viewer: the title names the program ({x.title(p.window)!r})")
    expect_picture(x, p.window, f"{ref}/0001.png", "viewer's first screen", work)
    check(x.size(p.window) == (1600, 1200),
          f"viewer: the window opens at 4:3, three times the lines ({x.size(p.window)})")
    # Wider than 4:3: the same picture between black bars.
    x.xdotool("windowmove", p.window, "0", "0")
    x.xdotool("windowsize", p.window, "1800", "1200")
    expect_picture(x, p.window, f"{ref}/0001.png", "a wider window", work)
    x.xdotool("windowsize", p.window, "1600", "1200")
    x.click(p.window, 5)
    expect_picture(x, p.window, f"{ref}/0004.png", "a notch of the wheel: three lines down", work)
    x.move_pointer(p.window, 200, 200)
    time.sleep(0.3)
    check(x.pointer_shown(), "the pointer shows over the window")
    steps(x, p.window, ref, work, [("Next", "0005", "PgDn")])
    check(not x.pointer_shown(), "the pointer is hidden once a key is typed")
    x.move_pointer(p.window, 210, 200)
    time.sleep(0.3)
    check(x.pointer_shown(), "the pointer shows again when the mouse moves")
    steps(x, p.window, ref, work, [
        ("F2", "0006", "F2: the search field"),
        ("colour", "0012", "the search text typed"),
        ("Return", "0013", "the find highlighted"),
        ("Escape", "0014", "the search ended"),
    ])
    x.keys(p.window, "ctrl+F5")
    title = x.wait_for_title(p.window, "picture saved")
    saved = title.partition("picture saved: ")[2]
    check(re.fullmatch(re.escape(home) + r"/Pictures/miravel-\d{8}-\d{6}\.png", saved) is not None,
          f"Ctrl-F5: the title says where the picture went ({title!r})")
    check(os.path.isfile(saved) and read_png(saved).rgb == read_png(f"{ref}/0014.png").rgb,
          "Ctrl-F5: the picture is the screen as ZEPH_PICTURES draws it")
    title = x.wait_for_title(p.window, "x", timeout=0)
    deadline = time.time() + 5
    while x.title(p.window) != "miravel" and time.time() < deadline:
        time.sleep(0.1)
    check(x.title(p.window) == "miravel", f"the title as it was after two seconds ({x.title(p.window)!r})")
    x.keys(p.window, "Escape")
    x.wait_for_title(p.window, ENDED)
    check(p.output() == ref_out and "Version" in p.output(),
          f"viewer: the credits on standard output at the end, as headless ({p.output()!r})")
    ended_and_closed(x, p, "viewer")


def paste(x, miravel, manual, work):
    """The clipboard (Shift-Ins) and the selection (middle click) typed into the search field,
    in the PC's characters."""
    ref = os.path.join(work, "paste")
    typed = "colour-options... next"
    headless([miravel, manual], f'F2 "{typed}" Esc Esc', ref, ZEPH_VIDEO="ega")
    if not (x.set_selection("clipboard", "colour\u2013options\u2026") and
            x.set_selection("primary", "\nnext")):
        print("skipped: paste (no xclip: Debian xclip)")
        return
    p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega")
    x.keys(p.window, "F2")
    x.keys(p.window, "shift+Insert")
    x.click(p.window, 2)
    expect_picture(x, p.window, f"{ref}/{len(typed) + 2:04}.png", "the pasted text in the field", work)
    x.keys(p.window, "Escape")
    x.keys(p.window, "Escape")
    ended_and_closed(x, p, "paste")


def odd_sizes(x, miravel, manual, work):
    """Resized by hand to odd sizes: 4:3 and the scaling's own pixels, for each ZEPH_SCALE."""
    ref = os.path.join(work, "odd")
    headless([miravel, manual], "Esc", ref, ZEPH_VIDEO="ega")
    for scaling, sizes in [("sharp", [(1001, 777), (641, 999)]), ("pixels", [(1201, 1001)]),
                           ("smooth", [(1001, 777)])]:
        p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega", ZEPH_SCALE=scaling)
        for w, h in sizes:
            x.xdotool("windowsize", p.window, str(w), str(h))
            wait_for_size(x, p.window, (w, h))
            place = expect_picture(x, p.window, f"{ref}/0001.png",
                                   f"ZEPH_SCALE={scaling} at {w}x{h}", work, scaling=scaling)
            check(abs(place[2] * 3 - place[3] * 4) <= 3,
                  f"ZEPH_SCALE={scaling} at {w}x{h}: the picture is 4:3 ({place[2]}x{place[3]})")
        x.keys(p.window, "Escape")
        ended_and_closed(x, p, f"ZEPH_SCALE={scaling}")


def small_screen(miravel, manual, work):
    """A laptop's 1366x768: the picture as large as the screen lets it be."""
    x = XServer(1366, 768)
    try:
        ref = os.path.join(work, "small")
        headless([miravel, manual], "Esc", ref, ZEPH_VIDEO="ega")
        p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega")
        place = expect_picture(x, p.window, f"{ref}/0001.png", "1366x768: the first screen", work)
        check(place[2] >= 1024, f"1366x768: the picture at least 1024 wide ({place})")
        x.keys(p.window, "Escape")
        ended_and_closed(x, p, "1366x768")
    finally:
        x.close()


def full_screen(miravel, manual, work):
    """Alt-Enter, which a window manager carries out: a 1920x1080 screen with openbox."""
    x = XServer(1920, 1080)
    try:
        if not x.start_window_manager():
            print("skipped: full screen (no window manager: Debian openbox)")
            return
        ref = os.path.join(work, "viewer")
        headless([miravel, manual], "Esc", ref, ZEPH_VIDEO="ega")
        p = Program(x, work, [miravel, manual], ZEPH_VIDEO="ega")
        expect_picture(x, p.window, f"{ref}/0001.png", "full screen: the window first", work)
        opened = x.size(p.window)
        check(opened == (1067, 800), f"1920x1080: the window opens at twice the lines ({opened})")
        x.typed_keys(p.window, "alt+Return")
        size = wait_for_size(x, p.window, (1920, 1080))
        check(size == (1920, 1080), f"Alt-Enter: the window fills the screen ({size})")
        place = expect_picture(x, p.window, f"{ref}/0001.png", "Alt-Enter: between black bars", work)
        check(place[3] >= 1060, f"Alt-Enter: the picture fills the screen's height ({place})")
        x.typed_keys(p.window, "alt+Return")
        size = wait_for_size(x, p.window, opened)
        check(size == opened, f"Alt-Enter again: the window as it was ({size})")
        expect_picture(x, p.window, f"{ref}/0001.png", "Alt-Enter again: the picture", work)
        x.keys(p.window, "Escape")
        ended_and_closed(x, p, "full screen")
    finally:
        x.close()


def installer_closed(x, install, sample, work):
    """Closing the window ends the installer at once before the copy, and asks during it."""
    ref = os.path.join(work, "install")
    disks = ":".join(f"{sample}/disk{n}" for n in range(1, 8))
    drives = dict(ZEPH_DRIVE_A=disks, ZEPH_DRIVE_C=os.path.join(work, "c"))
    os.makedirs(drives["ZEPH_DRIVE_C"])
    headless([install], "Enter Enter Esc", ref, **drives)

    p = Program(x, work, [install], **drives)
    expect_picture(x, p.window, f"{ref}/0001.png", "installer's drive dialog", work)
    x.close_window(p.window)
    status, out, err = p.end()
    check(status == 143, f"installer: a close at the drive dialog ends it, status 143 (got {status})")
    check(out == "" and err == "", f"installer: nothing said after that close ({out!r}, {err!r})")

    p = Program(x, work, [install], **drives)
    title = x.title(p.window)
    check(title == "install - A: disk1 (1 of 7)", f"installer: the title names the disk ({title!r})")
    steps(x, p.window, ref, work, [
        ("Return", "0002", "installer's directory dialog"),
        ("Return", "0003", "installer's disk prompt"),
    ])
    x.keys(p.window, "ctrl+F4")
    title = x.wait_for_title(p.window, "(2 of 7)")
    # At the disk prompt the title names the key too.
    check(title == "install - A: disk2 (2 of 7)  Ctrl-F4: next disk",
          f"installer: Ctrl-F4 changes the disk in the title ({title!r})")
    for answer, stops in [("Escape", False), ("Return", True)]:
        x.close_window(p.window)
        box = x.wait_for_window_named("Stop the installation?")
        if not check(box is not None, "a close during the copy asks: Stop the installation?"):
            break
        x.keys(box, answer)
        if not stops:
            time.sleep(1)
            check(p.running() and x.window_named("Stop the installation?") is None,
                  "Continue (Esc): the installation goes on")
            expect_picture(x, p.window, f"{ref}/0003.png", "Continue: the disk prompt again", work)
    status, out, err = p.end()
    check(status == 143, f"Stop (Enter): status 143 (got {status}; {err!r})")
    check(err == f"install: {STOPPED}\n", f"Stop: standard error says the installation was stopped ({err!r})")
    check(out == "", f"Stop: nothing on standard output ({out!r})")


def installer_complete(x, install, sample, work):
    """A whole installation: its closing screen stays until a key."""
    c = os.path.join(work, "c-all")
    os.makedirs(c)
    p = Program(x, work, [install], ZEPH_DRIVE_A=f"{sample}/all", ZEPH_DRIVE_C=c)
    x.keys(p.window, "Return", "Return", "Return")  # the drive, the directory, the first disk
    title = x.wait_for_title(p.window, ENDED, timeout=60)
    check("Installation of Zeph complete." in p.output(),
          f"installer: the closing screen's rows on standard output ({p.output()!r})")
    # The closing screen: grey text on black (and the greys between at soft edges), "Installation of Zeph complete." on row 10 from
    # column 10 (scan lines 144-159, pixels 81-350 of 720; three times that in the window).
    picture = x.picture(p.window, os.path.join(work, "last.xwd"))
    colours = {picture.at(x0, y0) for x0 in range(0, 1600, 4) for y0 in range(0, 1200, 4)}
    text = {picture.at(x0, y0) for x0 in range(243, 1050, 2) for y0 in range(432, 480, 2)}
    check(all(r == g == b <= 0xAA for r, g, b in colours) and (0xAA, 0xAA, 0xAA) in text,
          f"installer: the window keeps the closing screen (colours {sorted(colours)[:4]})")
    ended_and_closed(x, p, "installer")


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
    ended_and_closed(x, p, "intro")


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    miravel, install, sample, manual = sys.argv[1:]
    if not have_xvfb():
        print("skipped: Xvfb, xdotool, xwd or xwininfo is missing "
              "(Debian xvfb, xdotool, x11-apps, x11-utils)")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="zeph-window-") as work:
        def folder(name):
            path = os.path.join(work, name)
            os.makedirs(path)
            return path

        refusals(miravel, manual, folder("refusals"))
        x = XServer()
        try:
            viewer(x, miravel, manual, folder("viewer"))
            paste(x, miravel, manual, folder("paste"))
            odd_sizes(x, miravel, manual, folder("odd"))
            installer_closed(x, install, sample, folder("installer"))
            installer_complete(x, install, sample, folder("complete"))
            intro(x, miravel, manual, folder("intro"))
        finally:
            x.close()
        small_screen(miravel, manual, folder("small"))
        full_screen(miravel, manual, folder("full-screen"))
        if failures and os.environ.get("ZEPH_KEEP_PICTURES"):
            kept = os.environ["ZEPH_KEEP_PICTURES"]
            subprocess.run(["cp", "-r", work + "/.", kept])
    print("window: all checks passed" if not failures else f"window: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
