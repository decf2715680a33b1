#!/usr/bin/env bash
# cmake --install into a scratch prefix under DESTDIR, as a packager would: the files that
# land (against installed-files.txt, plus docs/*.md), programs that do not lean on the build
# tree, man pages that render without warnings and hold their settings section, and a desktop
# entry that names the program and the manual where they were installed and that
# desktop-file-validate passes.
# Usage: install_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work  # what the tools leave behind goes with the rest
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=/opt/zeph-check
DESTDIR="$work/tree" cmake --install "$build" --prefix "$prefix" >"$work/install.log" \
    || { cat "$work/install.log"; exit 1; }
root="$work/tree$prefix"

# The docs' notes are whatever docs/ holds; the rest is fixed.
{
    cat "$(dirname "$0")/installed-files.txt"
    for note in "$source"/docs/*.md; do echo "share/doc/zeph/$(basename "$note")"; done
} | sort >"$work/expected"
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "installed files differ from the list"

for program in miravel zeph-install zeph-unpack; do
    exe="$root/bin/$program"
    [ -x "$exe" ] || { fail "$program not installed"; continue; }
    if readelf -d "$exe" | grep -qE 'RPATH|RUNPATH'; then
        fail "$program carries a run path: $(readelf -d "$exe" | grep -E 'RPATH|RUNPATH')"
    fi
    version=$(env -i PATH=/usr/bin:/bin "$exe" --version </dev/null 2>&1) \
        || fail "$program --version: status $?: $version"
    [ "$(printf '%s\n' "$version" | wc -l)" -eq 1 ] || fail "$program --version is not one line: $version"
done

for page in miravel zeph-install zeph-unpack; do
    file="$root/share/man/man1/$page.1.gz"
    warnings=$(zcat "$file" | groff -ww -z -man 2>&1)
    [ -z "$warnings" ] || fail "$page.1: groff warns: $warnings"
    if command -v mandoc >/dev/null; then
        warnings=$(zcat "$file" | mandoc -T lint 2>&1)
        [ -z "$warnings" ] || fail "$page.1: mandoc lint: $warnings"
    fi
    rendered=$(MANWIDTH=80 man -l "$file" 2>&1)
    for section in SYNOPSIS DESCRIPTION KEYS ENVIRONMENT "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$rendered" || fail "$page.1 has no $section section"
    done
done
MANWIDTH=80 man -l "$root/share/man/man1/miravel.1.gz" | grep -q "$prefix/share/doc/zeph/MIRAVEL.LEF" \
    || fail "miravel.1 does not say where the installed manual is"
for setting in ZEPH_DISPLAY ZEPH_KEYS ZEPH_LPT1 ZEPH_AUDIO ZEPH_FONT; do
    MANWIDTH=80 man -l "$root/share/man/man1/miravel.1.gz" | grep -q "^       $setting" \
        || fail "miravel.1 does not describe $setting"
done
MANWIDTH=80 man -l "$root/share/man/man1/zeph-install.1.gz" | grep -q "ZEPH_DRIVE_A" \
    || fail "zeph-install.1 does not describe the drives"

entry="$root/share/applications/miravel.desktop"
grep -qx "Exec=env ZEPH_DISPLAY=window \"$prefix/bin/miravel\" \"$prefix/share/doc/zeph/MIRAVEL.LEF\"" \
    "$entry" || fail "the desktop entry does not open the manual with the installed program"
grep -qx "TryExec=$prefix/bin/miravel" "$entry" || fail "the desktop entry has no TryExec"
if command -v desktop-file-validate >/dev/null; then
    warnings=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $warnings"
    [ -z "$warnings" ] || fail "desktop-file-validate: $warnings"
else
    echo "skipped: desktop-file-validate (Debian desktop-file-utils)"
fi

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "install tree: all checks passed"
