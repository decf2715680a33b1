#!/usr/bin/env bash
# System calls of a full headless installation of the sample disks (all in one directory), per
# installed file, counted by strace -c -f; and the same without the program's start-up (what a
# run of --version costs: the loader and the libraries' set-up).
# Usage: bench/install/syscalls.sh [BUILD]   (default build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

calls() { awk '$NF == "total" {print $4}' "$1"; }

mkdir "$work/c"
(cd "$work" && env -i PATH=/usr/bin:/bin ZEPH_DISPLAY=headless ZEPH_DRIVE_A="$build/sample/all" \
    ZEPH_DRIVE_C="$work/c" ZEPH_KEYS="Enter Enter Enter" \
    strace -c -f -o "$work/install.calls" "$build/bin/install" >/dev/null)
env -i PATH=/usr/bin:/bin strace -c -f -o "$work/start.calls" "$build/bin/install" --version \
    >/dev/null
files=$(find "$work/c" -type f | wc -l)
all=$(calls "$work/install.calls")
start=$(calls "$work/start.calls")
echo "installation of sample/all: $all system calls for $files files"
echo "start-up (--version): $start system calls"
awk -v a="$all" -v s="$start" -v f="$files" \
    'BEGIN {printf "per file: %.1f, without the start-up: %.1f\n", a / f, (a - s) / f}'
