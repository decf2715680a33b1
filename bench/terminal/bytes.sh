#!/usr/bin/env bash
# Bytes a full-screen viewer sends to the terminal per move, against less on the same document
# in the same run (less driven with its own keys, so that its figure holds no echo), both
# showing the same lines a page: the viewer in 80x25 (a page of 20 lines between its key bar and
# its status bar), less in 80x21 (its page is its rows less the prompt's). The first screen, and
# the median bytes of a line down (Down / j), a line up (Up / k), a page down
# (PgDn / Space), a page up (PgUp / b), the end (End / G) and the start (Home / g).
# Usage: bench/terminal/bytes.sh [DOCUMENT...]
#   default: the licence texts in /usr/share/common-licenses, with numbered lines and CR LF
# Needs the build (scripts/build): build/bin/ptycount and build/bin/miravel.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${ZEPH_BIN:-$root/build/bin}
for p in ptycount miravel; do
    [ -x "$bin/$p" ] || { echo "bytes.sh: $bin/$p not built (scripts/build)" >&2; exit 2; }
done
command -v less >/dev/null || { echo "bytes.sh: needs less" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sources=("$@")
if ((${#sources[@]} == 0)); then
    for f in GPL-3 Apache-2.0 MPL-2.0 LGPL-2.1; do
        [ -f "/usr/share/common-licenses/$f" ] && sources+=("/usr/share/common-licenses/$f")
    done
fi
((${#sources[@]})) || { echo "bytes.sh: no document" >&2; exit 2; }

export TERM=${BENCH_TERM:-xterm-256color}  # BENCH_TERM: another entry
unset COLORTERM NO_COLOR
rows=25                  # the viewer's terminal
less_rows=$((rows - 4))  # the viewer's page is its rows less five, less's its rows less one

# Prints "first F down D up U pgdn P pgup B end E home H": the first screen and the median of
# each move, for one program run by ptycount with the keys of the six moves.
measure() {
    local height=$1 keys=$2 quit=$3
    shift 3
    "$bin/ptycount" --rows "$height" --settle 200 "$keys $quit" -- "$@" >"$work/counts" || true
    awk -v names="$keys" '
        BEGIN { split("down up pgdn pgup end home", move); n = split(names, k, " ")
                for (i = 1; i <= n; i++) { sub(/\*.*/, "", k[i]); of[k[i]] = move[i] } }
        /^startup/ { first = $2 }
        /^key/ && ($2 in of) { m = of[$2]; v[m, c[m]++] = $3 }
        function median(m,   i, j, t, n, a) {
            n = c[m]; for (i = 0; i < n; i++) a[i] = v[m, i]
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return n ? (n % 2 ? a[int(n / 2)] : (a[n / 2 - 1] + a[n / 2]) / 2) : 0
        }
        END { printf "first %d", first; for (i = 1; i <= 6; i++) printf " %s %s", move[i], median(move[i]); print "" }
    ' "$work/counts"
}

printf '%-14s %-8s %7s %6s %6s %6s %6s %6s %6s\n' document program first down up pgdn pgup end home
all=()
for src in "${sources[@]}"; do
    name=$(basename "$src")
    doc=$work/$name.txt
    # Numbered lines of at most 79 characters, tabs expanded, CR LF.
    expand "$src" | awk '{ printf "%4d  %s\r\n", NR, substr($0, 1, 73) }' >"$doc"
    l=$(LESS= LESSOPEN= LESSCLOSE= LESSHISTFILE=- measure "$less_rows" "j*15 k*15 Space*4 b*4 G g" q less "$doc")
    m=$(ZEPH_VIDEO=ega ZEPH_DISPLAY=terminal ZEPH_AUDIO=none \
        measure "$rows" "Down*15 Up*15 PgDn*4 PgUp*4 End Home" Esc "$bin/miravel" "$doc")
    for who in less miravel; do
        line=$l
        [ "$who" = miravel ] && line=$m
        # shellcheck disable=SC2086
        set -- $line
        printf '%-14s %-8s %7s %6s %6s %6s %6s %6s %6s\n' "$name" "$who" "$2" "$4" "$6" "$8" "${10}" "${12}" "${14}"
    done
    ratios=$(awk -v l="$l" -v m="$m" 'BEGIN { nl = split(l, a, " "); split(m, b, " ")
        for (i = 2; i <= nl; i += 2) printf " %.2f", b[i] / a[i] }')
    printf '%-14s %-8s%s\n' "$name" ratio "$(awk '{ printf "%8s %6s %6s %6s %6s %6s %6s", $1, $2, $3, $4, $5, $6, $7 }' <<<"$ratios")"
    all+=("$ratios")
done
# The median ratio of each column over the documents.
printf '%s\n' "${all[@]}" | awk '
    { for (i = 1; i <= NF; i++) v[i, NR] = $i; cols = NF }
    END { printf "%-14s %-8s", "median", "ratio"
          for (i = 1; i <= cols; i++) { n = 0; for (r = 1; r <= NR; r++) a[n++] = v[i, r]
              for (x = 0; x < n; x++) for (y = x + 1; y < n; y++) if (a[y] < a[x]) { t = a[x]; a[x] = a[y]; a[y] = t }
              printf(i == 1 ? " %7.2f" : " %6.2f", n % 2 ? a[int(n / 2)] : (a[n / 2 - 1] + a[n / 2]) / 2) }
          print "" }'
echo "(bytes; ratio: miravel / less, the same 20 lines a page; goal: every move at most 1.00;"
echo " the first screen holds the viewer's bars as well)"
