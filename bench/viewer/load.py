#!/usr/bin/env python3
"""Loading a 5000-line document of 79-character lines: median wall time and peak memory of a
whole headless run of miravel (start, load, first page, Esc, credits), against the same run on
an empty document, so that the load's own share can be read off.
Usage: bench/viewer/load.py [RUNS]   (default 21). Needs the build (scripts/build)."""
import os, statistics, subprocess, sys, tempfile, time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
miravel = os.path.join(os.environ.get("ZEPH_BIN", os.path.join(root, "build", "bin")), "miravel")
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 21
env = dict(os.environ, ZEPH_DISPLAY="headless", ZEPH_VIDEO="ega", ZEPH_KEYS="Esc")


def measure(doc):
    times, peaks = [], []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([miravel, doc], env=env, stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
        # GNU time reports the child's own peak (a fork from here would count this process's).
        r = subprocess.run(["/usr/bin/time", "-f", "%M", miravel, doc], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
        peaks.append(int(r.stderr.strip().splitlines()[-1]))
    return statistics.median(times), statistics.median(peaks)


with tempfile.TemporaryDirectory() as work:
    doc, empty = os.path.join(work, "doc.txt"), os.path.join(work, "empty.txt")
    with open(doc, "wb") as f:
        for i in range(5000):
            f.write(("%04d " % (i + 1) + "x" * 74).encode() + b"\r\n")
    open(empty, "wb").close()
    t, m = measure(doc)
    te, me = measure(empty)
    print(f"5000 lines  {t:7.2f} ms  {m:6d} KiB peak")
    print(f"empty       {te:7.2f} ms  {me:6d} KiB peak")
    print(f"the load    {t - te:7.2f} ms  {m - me:6d} KiB")
