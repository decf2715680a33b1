#!/bin/sh
# Compiles one line, #include "HEADER", with a compiler and a target's include path.
# Usage: include_probe.sh seen|refused HEADER COMPILER [FLAGS...]
# seen: it must compile; refused: the compiler must stop there, the header not found.
set -u
expect=$1 header=$2
shift 2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf '#include "%s"\n' "$header" >"$dir/probe.cpp"
"$@" -fsyntax-only "$dir/probe.cpp" >"$dir/out" 2>&1
status=$?
case $expect in
  seen) [ "$status" -eq 0 ] && exit 0 ;;
  refused)
    [ "$status" -ne 0 ] && grep -q "$header.*\(No such file\|not found\)" "$dir/out" && exit 0 ;;
esac
echo "include_probe: $header is not $expect" >&2
cat "$dir/out" >&2
exit 1
