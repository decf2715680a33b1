#!/usr/bin/env bash
# Bytes a full-screen viewer sends to the terminal per key, against less on the same document
# in the same run: the median bytes for a one-line scroll (Down), a page (PgDn) and back (Up).
# Usage: bench/terminal/bytes.sh [DOCUMENT]   (default: a made-up document of 100 lines)
# Needs the build (scripts/build): build/bin/ptycount, and build/bin/miravel once it exists.
# MIRAVEL_START (default Space): the keys that take miravel past its intro.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${ZEPH_BIN:-$root/build/bin}
ptycount=$bin/ptycount
[ -x "$ptycount" ] || { echo "bytes.sh: $ptycount not built (scripts/build)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc=${1:-}
if [ -z "$doc" ]; then
    doc=$work/document.txt
    for i in $(seq 1 100); do
        printf 'Line %3d of a plain document, long enough to fill most of the row it stands on.\r\n' "$i"
    done >"$doc"
fi

keys="Down*20 PgDn*3 Up*20"
export TERM=xterm-256color
unset COLORTERM

# Prints "startup S down D pgdn P up U" (medians) for one program run by ptycount.
measure() {
    local quit=$1 start=$2
    shift 2
    "$ptycount" --settle 200 --start "$start" "$keys $quit" -- "$@" >"$work/counts" || true
    awk -v quit="$quit" '
        /^startup/ { startup = $2 }
        /^key Down/ { down[nd++] = $3 }
        /^key PgDn/ { pgdn[np++] = $3 }
        /^key Up/ { up[nu++] = $3 }
        function median(a, n,   i, j, t) {
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return n ? (n % 2 ? a[int(n / 2)] : (a[n / 2 - 1] + a[n / 2]) / 2) : 0
        }
        END { printf "startup %d down %s pgdn %s up %s\n", startup, median(down, nd), median(pgdn, np), median(up, nu) }
    ' "$work/counts"
}

report() {
    printf '%-8s startup %6d bytes   Down %6s   PgDn %6s   Up %6s  (median bytes per key)\n' "$1" "$3" "$5" "$7" "$9"
}

less_line=$(LESS= LESSHISTFILE=- measure q "" less "$doc")
# shellcheck disable=SC2086
report less $less_line
if [ -x "$bin/miravel" ]; then
    # MIRAVEL_START: the keys that take it past the intro to the first page; Esc ends the viewer.
    miravel_line=$(ZEPH_DISPLAY=terminal ZEPH_AUDIO=none measure Esc "${MIRAVEL_START:-Space}" \
        "$bin/miravel" "$doc")
    # shellcheck disable=SC2086
    report miravel $miravel_line
    read -r _ _ _ ld _ lp _ lu <<<"$less_line"
    read -r _ _ _ md _ mp _ mu <<<"$miravel_line"
    awk -v ld="$ld" -v lp="$lp" -v lu="$lu" -v md="$md" -v mp="$mp" -v mu="$mu" 'BEGIN {
        printf "ratio miravel/less: Down %.2f  PgDn %.2f  Up %.2f\n", md / ld, mp / lp, mu / lu }'
else
    echo "miravel not built yet: only the reference measured"
fi
