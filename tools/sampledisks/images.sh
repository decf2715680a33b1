#!/usr/bin/env bash
# Writes the sample disks of OUT as raw floppy images with dosfstools and mtools:
# OUT/disk1.img ... disk7.img, each in the smallest standard format that holds its disk, and
# OUT/all.img, 1.44 MB with a root directory for every file.
# Usage: images.sh OUT   (MKFS_FAT and MCOPY name the tools when they are not on PATH)
set -euo pipefail
out=$1
mkfs=${MKFS_FAT:-mkfs.fat}
mcopy=${MCOPY:-mcopy}
export MTOOLS_SKIP_CHECK=1

# KB, and the options mkfs.fat needs for the formats it does not know by their size.
formats=(
  "160 -s 1 -r 64 -M 0xFE -g 1/8"
  "180 -s 1 -r 64 -M 0xFC -g 1/9"
  "320 -s 2 -r 112 -M 0xFF -g 2/8"
  "360" "720" "1200" "1440" "2880"
)

# image FILE KB DIR [mkfs.fat options]: false when DIR does not fit.
image() {
  local file=$1 kb=$2 dir=$3
  shift 3
  rm -f "$file"
  "$mkfs" -C --invariant -F 12 "$@" "$file" "$kb" >/dev/null
  "$mcopy" -m -i "$file" "$dir"/* ::/ 2>/dev/null
}

for k in 1 2 3 4 5 6 7; do
  fitted=
  for f in "${formats[@]}"; do
    read -r kb opts <<<"$f"
    # shellcheck disable=SC2086
    if image "$out/disk$k.img" "$kb" "$out/disk$k" $opts; then fitted=$kb; break; fi
  done
  [ -n "$fitted" ] || { echo "images.sh: disk$k fits no floppy format" >&2; exit 1; }
done
image "$out/all.img" 1440 "$out/all" -r 272 || { echo "images.sh: all does not fit" >&2; exit 1; }
