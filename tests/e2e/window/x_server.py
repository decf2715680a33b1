"""A private X server (Xvfb) for the window tests, and what a user does in it: find a
program's window, type keys, take its picture, close it."""
import ctypes
import os
import shutil
import subprocess
import time

from pictures import XwdPicture


class XServer:
    """Xvfb on the first free display number, which it writes to a pipe (-displayfd), so that
    tests running side by side never meet."""

    def __init__(self, width=1800, height=1200):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb did not start")
                number += c
        self.display = ":" + number.decode().strip()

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


def have_xvfb():
    return all(shutil.which(t) for t in ("Xvfb", "xdotool", "xwd"))
