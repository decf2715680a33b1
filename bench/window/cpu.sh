#!/usr/bin/env bash
# CPU use of miravel on the window display, in a private X server (Xvfb): while the viewer
# waits for a key (no intro: ZEPH_VIDEO=ega), and while the intro runs, sound off; on a
# 1920x1080 screen (the window 1067x800, twice the lines) and a 2560x1440 one (1600x1200, three
# times). The process's user + system time over 10 s, as a share of one core, median of three
# runs each; the X server's share beside it (it copies what changed to its screen).
# Usage: bench/window/cpu.sh   (needs the build, scripts/build, and Xvfb)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
miravel=${ZEPH_BIN:-$root/build/bin}/miravel
[ -x "$miravel" ] || { echo "cpu.sh: $miravel not built (scripts/build)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "cpu.sh: needs Xvfb (Debian xvfb)" >&2; exit 2; }
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

start_x() {
    [ -n "$xvfb" ] && kill $xvfb && wait $xvfb 2>/dev/null
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Prints "program X-server" in per mille of a core.
one_run() {
    env ZEPH_DISPLAY=window ZEPH_AUDIO=none "$@" "$miravel" "$root/docs/MIRAVEL.LEF" \
        >/dev/null 2>&1 &
    local pid=$! a b xa xb
    sleep 2  # past the start
    a=$(ticks $pid)
    xa=$(ticks $xvfb)
    sleep 10
    b=$(ticks $pid)
    xb=$(ticks $xvfb)
    kill $pid
    wait $pid 2>/dev/null || true
    echo "$(((b - a) * 1000 / (10 * hz))) $(((xb - xa) * 1000 / (10 * hz)))"
}

report() {
    local name=$1 runs=() xs=() p x m xm
    shift
    for _ in 1 2 3; do
        read -r p x <<<"$(one_run "$@")"
        runs+=("$p")
        xs+=("$x")
    done
    m=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
    xm=$(printf '%s\n' "${xs[@]}" | sort -n | sed -n 2p)
    printf '%s: %d.%d %% of a core (runs: %s per mille); the X server %d.%d %%\n' "$name" \
        $((m / 10)) $((m % 10)) "${runs[*]}" $((xm / 10)) $((xm % 10))
}

for screen in 1920x1080 2560x1440; do
    start_x $screen
    report "$screen, waiting for a key" ZEPH_VIDEO=ega
    report "$screen, the intro" ZEPH_VIDEO=vga
done
