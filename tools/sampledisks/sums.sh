#!/bin/sh
# Writes SUMS: the SHA-256 of each file in DIR, by name in byte order, as `sha256sum -c` reads it.
# Usage: sums.sh DIR SUMS   (SUMS an absolute path)
set -eu
cd "$1"
LC_ALL=C sha256sum -- * >"$2.tmp"
mv "$2.tmp" "$2"
