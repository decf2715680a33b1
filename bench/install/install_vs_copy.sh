#!/usr/bin/env bash
# A full headless installation of the sample disks (all in one directory) against what it
# amounts to on the host: cp -r of the directory, unpack of its packed files and writing the
# 2.5 MB swap file. Runs alternate; prints the median of each (5 runs unless told), the ratio of
# the medians, and the median of each pair's ratio, which a busy machine disturbs less.
# Usage: bench/install/install_vs_copy.sh [BUILD [RUNS]]   (default build, 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
runs=${2:-5}
sample=$build/sample/all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }

# The packed files, known before any timing starts.
packed=()
for f in "$sample"/*; do
    case $(head -c 4 "$f" | tr -d '\0') in MIKT | MIKP) packed+=("$(basename "$f")") ;; esac
done

install_once() {
    rm -rf "$work/c" && mkdir "$work/c"
    local t0 t1
    t0=$(now)
    (cd "$work" && env -i PATH=/usr/bin:/bin ZEPH_DISPLAY=headless ZEPH_DRIVE_A="$sample" \
        ZEPH_DRIVE_C="$work/c" ZEPH_KEYS="Enter Enter Enter" "$build/bin/install" >/dev/null)
    t1=$(now)
    grep -q . "$work/c/ZEPH/SWAP.DAT" 2>/dev/null && { echo "swap file not empty" >&2; exit 1; }
    echo $(((t1 - t0) / 1000))
}

host_once() {
    rm -rf "$work/copy"
    local t0 t1
    t0=$(now)
    cp -r "$sample" "$work/copy"
    (cd "$work/copy" && "$build/bin/unpack" "${packed[@]}" >/dev/null)
    head -c 2621440 /dev/zero >"$work/copy/SWAP.DAT"
    t1=$(now)
    echo $(((t1 - t0) / 1000))
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

: >"$work/install.times"
: >"$work/host.times"
for ((i = 0; i < runs; i++)); do
    install_once >>"$work/install.times"
    host_once >>"$work/host.times"
done
inst=$(median <"$work/install.times")
host=$(median <"$work/host.times")
echo "installation of sample/all: median $inst us over $runs runs"
echo "cp -r + unpack of ${#packed[@]} files + swap file: median $host us over $runs runs"
awk -v a="$inst" -v b="$host" 'BEGIN {printf "ratio: %.2f\n", a / b}'
paste "$work/install.times" "$work/host.times" | awk '{printf "%.4f\n", $1 / $2}' | median |
    awk '{printf "median of the paired ratios: %.2f\n", $1}'
