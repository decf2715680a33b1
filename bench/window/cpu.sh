#!/usr/bin/env bash
# CPU use of miravel on the window display, in a private X server (Xvfb): while the viewer
# waits for a key (no intro: ZEPH_VIDEO=ega), and while the intro runs, sound off; on a
# 1920x1080 screen, in the window as it opens (1067x800, twice the lines) and in full screen
# (Alt-Enter, carried out by openbox: the picture 1440x1080, sharp scaling, and for comparison
# ZEPH_SCALE=pixels, 1067x800), and on a 2560x1440 one (the window 1600x1200). The process's
# user + system time over 10 s, as a share of one core, median of three runs each; the X
# server's share beside it (it copies what changed to its screen).
# Usage: bench/window/cpu.sh   (needs the build, scripts/build; Xvfb, xdotool and openbox)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
miravel=${ZEPH_BIN:-$root/build/bin}/miravel
[ -x "$miravel" ] || { echo "cpu.sh: $miravel not built (scripts/build)" >&2; exit 2; }
for tool in Xvfb xdotool openbox; do
    command -v $tool >/dev/null || { echo "cpu.sh: needs $tool (Debian xvfb, xdotool, openbox)" >&2; exit 2; }
done
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
xvfb= wm=
stop_x() {
    [ -n "$wm" ] && kill $wm 2>/dev/null && wait $wm 2>/dev/null
    [ -n "$xvfb" ] && kill $xvfb 2>/dev/null && wait $xvfb 2>/dev/null
    wm= xvfb=
}
trap 'stop_x; rm -rf "$work"' EXIT

start_x() {
    stop_x
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1  # it takes the screen over
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Prints "program X-server" in per mille of a core. The first word "full": Alt-Enter first.
one_run() {
    local full=$1
    shift
    env ZEPH_DISPLAY=window ZEPH_AUDIO=none "$@" "$miravel" "$root/docs/MIRAVEL.LEF" \
        >/dev/null 2>&1 &
    local pid=$! a b xa xb window
    sleep 1
    if [ "$full" = full ]; then
        window=$(xdotool search --sync --pid $pid | head -1)
        xdotool windowactivate --sync "$window" key alt+Return
    fi
    sleep 1  # past the start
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

start_x 1920x1080
report "1920x1080, window 1067x800, waiting for a key" window ZEPH_VIDEO=ega
report "1920x1080, window 1067x800, the intro" window ZEPH_VIDEO=vga
report "1920x1080, full screen 1440x1080, waiting for a key" full ZEPH_VIDEO=ega
report "1920x1080, full screen 1440x1080, the intro" full ZEPH_VIDEO=vga
report "1920x1080, full screen, ZEPH_SCALE=pixels (1067x800), the intro" full ZEPH_VIDEO=vga ZEPH_SCALE=pixels
start_x 2560x1440
report "2560x1440, window 1600x1200, waiting for a key" window ZEPH_VIDEO=ega
report "2560x1440, window 1600x1200, the intro" window ZEPH_VIDEO=vga
