#!/usr/bin/env bash
# The Debian package from cpack: its fields, its files owned by root, the programs runnable
# from the unpacked package, and lintian without errors.
# Usage: deb_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work  # what the tools leave behind goes with the rest
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = zeph ] || fail "Package is $(field Package)"
[ -n "$(field Version)" ] || fail "no Version"
[[ $(field Maintainer) =~ \<.+@.+\> ]] || fail "Maintainer has no address: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for package in libc6 libstdc++6 libsdl2-2.0-0 libadplug libpng16-16 console-setup-linux; do
    grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -q cups-client <<<"$(field Recommends)" || fail "Recommends lacks cups-client"

owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root: $owners"
for path in ./usr/bin/miravel ./usr/bin/zeph-install ./usr/bin/zeph-unpack \
    ./usr/share/man/man1/miravel.1.gz ./usr/share/doc/zeph/MIRAVEL.LEF ./usr/share/doc/zeph/copyright; do
    dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "$path" || fail "$path not in the package"
done
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -qE '^\./usr/bin/(install|unpack)$'; then
    fail "the package shadows a system command"
fi

dpkg-deb -x "$deb" "$work/tree"
"$work/tree/usr/bin/miravel" --version </dev/null >/dev/null || fail "the unpacked miravel --version fails"
# SDL is loaded by name: with no display server to be had, the window display itself answers.
said=$(env -i PATH=/usr/bin:/bin ZEPH_DISPLAY=window "$work/tree/usr/bin/miravel" </dev/null 2>&1) || true
grep -q "ZEPH_DISPLAY=window: no display set" <<<"$said" || fail "the unpacked miravel does not load SDL: $said"
grep -q "/usr/share/doc/zeph/MIRAVEL.LEF" "$work/tree/usr/share/applications/miravel.desktop" \
    || fail "the desktop entry does not name /usr/share/doc/zeph/MIRAVEL.LEF"

if command -v lintian >/dev/null; then
    report=$(lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges') \
        || fail "lintian reports errors: $report"
    [ -z "$report" ] || echo "lintian: $report"
else
    echo "lintian is not installed: not run"
fi

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "deb package: all checks passed"
