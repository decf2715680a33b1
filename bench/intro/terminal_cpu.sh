#!/usr/bin/env bash
# CPU use of miravel while its intro runs on the terminal display, in tmux at 160x50 and at
# 80x25, in 24-bit colour (COLORTERM=truecolor) and in 256 colours, sound off: the process's
# user + system time over 10 s of the intro, as a share of one core, median of three runs each.
# Usage: bench/intro/terminal_cpu.sh   (needs the build, scripts/build, and tmux)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
miravel=${ZEPH_BIN:-$root/build/bin}/miravel
[ -x "$miravel" ] || { echo "terminal_cpu.sh: $miravel not built (scripts/build)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "terminal_cpu.sh: needs tmux" >&2; exit 2; }
hz=$(getconf CLK_TCK)

# per mille of a core for one run: COLS ROWS COLORTERM RUN
one_run() {
    local cols=$1 rows=$2 colorterm=$3 sock="zeph-cpu-$$-$1x$2-$4" pane pid a b
    tmux -L "$sock" -f /dev/null new-session -d -s t -x "$cols" -y "$rows" \
        "env -u NO_COLOR TERM=tmux-256color COLORTERM=$colorterm ZEPH_AUDIO=none $miravel $root/docs/MIRAVEL.LEF"
    sleep 2  # past the start
    pane=$(tmux -L "$sock" list-panes -t t -F '#{pane_pid}')
    pid=$(pgrep -P "$pane" miravel || echo "$pane")
    a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 10
    b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    tmux -L "$sock" kill-server
    echo $(((b - a) * 1000 / (10 * hz)))
}

for mode in "truecolor 24-bit" "none 256-colour"; do
    read -r colorterm label <<<"$mode"
    for size in "160 50" "80 25"; do
        read -r cols rows <<<"$size"
        runs=()
        for i in 1 2 3; do runs+=("$(one_run "$cols" "$rows" "$colorterm" "$i")"); done
        median=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
        printf '%-9s %sx%s: %d.%d %% of a core (runs: %s per mille)\n' "$label" "$cols" "$rows" \
            $((median / 10)) $((median % 10)) "${runs[*]}"
    done
done
echo "(goal: at most 2 % of a core at 160x50 in both colour modes)"
