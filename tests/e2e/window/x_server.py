"""A private X server (Xvfb) for the window tests, and what a user does in it: find a
program's window, type keys, take its picture, close it."""
import ctypes
import os
import shutil
import struct
import subprocess
import time

from pictures import XwdPicture


class XServer:
    """Xvfb on the first free display number, which it writes to a pipe (-displayfd), so that
    tests running side by side never meet."""

    def __init__(self, width=1800, height=1200, auth=None):
        """auth: an X authority file; the server then lets in only who has its cookie."""
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"] + (["-auth", auth] if auth else []),
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb did not start")
                number += c
        self.display = ":" + number.decode().strip()
        self.auth = auth

        self.window_manager = None

    def start_window_manager(self):
        """A window manager, which carries out a window's full screen; False when none is
        installed."""
        if not shutil.which("openbox"):
            return False
        self.window_manager = subprocess.Popen(["openbox"], env=self.env(),
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL)
        time.sleep(1)  # it takes the screen over
        return True

    def close(self):
        for p in (self.window_manager, self.process):
            if p:
                p.terminate()
                p.wait(10)

    def env(self, **extra):
        e = dict(os.environ)
        e.pop("WAYLAND_DISPLAY", None)
        e["DISPLAY"] = self.display
        if self.auth:
            e["XAUTHORITY"] = self.auth
        e.update(extra)
        return e

    def xdotool(self, *args, timeout=20):
        return subprocess.run(["xdotool", *args], env=self.env(), capture_output=True,
                              text=True, timeout=timeout)

    def window_of(self, pid, timeout=20):
        """The visible window of a process, once it has one."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = self.xdotool("search", "--onlyvisible", "--pid", str(pid))
            if r.stdout.split():
                return r.stdout.split()[0]
            time.sleep(0.1)
        raise AssertionError(f"no window of process {pid} within {timeout} s")

    def keys(self, window, *names):
        self.xdotool("key", "--window", window, *names)

    def typed_keys(self, window, *names):
        """Keys as the keyboard types them (XTEST) into the window, made the active one: a window
        manager sees them too."""
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", *names)

    def type(self, window, text):
        self.xdotool("type", "--window", window, text)

    def size(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))

    def title(self, window):
        return self.xdotool("getwindowname", window).stdout.rstrip("\n")

    def wait_for_title(self, window, part, timeout=10):
        deadline = time.time() + timeout
        while part not in self.title(window) and time.time() < deadline:
            time.sleep(0.1)
        return self.title(window)

    def window_named(self, name):
        """A top-level window by its exact title (SDL's message boxes have no class, which
        xdotool's search needs); None when there is none."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env(), capture_output=True,
                              text=True, timeout=20).stdout
        for line in tree.splitlines():
            fields = line.split(None, 1)
            if len(fields) == 2 and fields[1].startswith(f'"{name}"'):
                return str(int(fields[0], 16))
        return None

    def wait_for_window_named(self, name, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.window_named(name)
            if found:
                return found
            time.sleep(0.1)
        return None

    def click(self, window, button):
        self.xdotool("click", "--window", window, str(button))

    def move_pointer(self, window, x, y):
        self.xdotool("mousemove", "--window", window, str(x), str(y))

    def set_selection(self, which, text):
        """Puts text on the clipboard or the primary selection (xclip serves it from then on);
        False without xclip."""
        if not shutil.which("xclip"):
            return False
        subprocess.run(["xclip", "-selection", which], input=text.encode(), env=self.env(),
                       stderr=subprocess.DEVNULL, timeout=20, check=True)
        return True

    def pointer_shown(self):
        """Whether the pointer's image has a visible pixel (XFixes), where it stands now."""
        class CursorImage(ctypes.Structure):
            _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                        ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]

        x = ctypes.CDLL("libX11.so.6")
        fixes = ctypes.CDLL("libXfixes.so.3")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XFree.argtypes = [ctypes.c_void_p]
        fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        d = x.XOpenDisplay(self.display.encode())
        if not d:
            raise RuntimeError("cannot reach the X server")
        image = fixes.XFixesGetCursorImage(d)
        c = image.contents
        shown = any(c.pixels[i] >> 24 for i in range(c.width * c.height))
        x.XFree(image)
        x.XCloseDisplay(d)
        return shown

    def picture(self, window, path):
        subprocess.run(["xwd", "-id", window, "-silent", "-out", path], env=self.env(),
                       check=True, timeout=20)
        return XwdPicture(path)

    def close_window(self, window):
        """What a window manager sends when the user closes a window: WM_DELETE_WINDOW."""
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 12)]  # an XEvent is 24 longs

        d = x.XOpenDisplay(self.display.encode())
        if not d:
            raise RuntimeError("cannot reach the X server")
        e = ClientMessage()
        e.type = 33  # ClientMessage
        e.window = int(window)
        e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
        e.format = 32
        e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(d, int(window), 0, 0, ctypes.byref(e))
        x.XFlush(d)
        x.XCloseDisplay(d)


def write_cookie_file(path):
    """An X authority file with one cookie for every display (family Wild)."""
    def field(b):
        return struct.pack(">H", len(b)) + b

    with open(path, "wb") as f:
        f.write(struct.pack(">H", 0xFFFF) + field(b"") + field(b"") +
                field(b"MIT-MAGIC-COOKIE-1") + field(os.urandom(16)))


def have_xvfb():
    return all(shutil.which(t) for t in ("Xvfb", "xdotool", "xwd", "xwininfo"))
