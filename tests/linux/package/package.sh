#!/usr/bin/env bash
# The Debian package as a package manager and a checker see it: CPack builds
# tarnwell_<version>_amd64.deb from the build tree; lintian finds no error; it holds exactly
# the program (stripped), its desktop entry, manual page, icons, copyright and changelog;
# the GNOME Shell extension for all users, named for its UUID; installed into a scratch root
# and removed again, it leaves nothing behind.
# Usage: package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
log() { echo "[$(date +%T)] $*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}
out=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-package.XXXXXX")
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
deb=$out/tarnwell_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb, but: $(ls "$out")"

lintian "$deb" >"$out/lintian.txt" 2>&1 || true
log "lintian: $(grep -v 'root privileges' "$out/lintian.txt" | paste -sd ' ' || true)"
! grep -q '^E:' "$out/lintian.txt" || fail "lintian reports errors"

# The tray's sizes, each in the theme's folder of its size.
icon_sizes="16 22 24 32 48 64 128 256"
expected="./usr/bin/tarnwell
./usr/share/applications/tarnwell.desktop
./usr/share/doc/tarnwell/changelog.gz
./usr/share/doc/tarnwell/copyright
./usr/share/gnome-shell/extensions/tarnwell@tarnwell.example/extension.js
./usr/share/gnome-shell/extensions/tarnwell@tarnwell.example/metadata.json
./usr/share/gnome-shell/extensions/tarnwell@tarnwell.example/org.tarnwell.Shell1.xml
$(for size in $icon_sizes; do echo "./usr/share/icons/hicolor/${size}x$size/apps/tarnwell.png"; done | sort)
./usr/share/man/man1/tarnwell.1.gz
./usr/share/tarnwell/kwin_windows.js"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail "the package holds:
$files"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in xdg-utils ca-certificates libcurl4 libsystemd0 libxcb1 libwayland-client0; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

# Into a scratch root with a database of its own; fakeroot where we are not root, since the
# files belong to root.
root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
as_root=()
[ "$(id -u)" = 0 ] || as_root=(fakeroot)
dpkg=("${as_root[@]}" dpkg --root="$root" --log=/dev/null --force-depends --force-not-root)
"${dpkg[@]}" -i "$deb" >"$out/install.log" 2>&1 || { cat "$out/install.log" >&2; fail "dpkg could not install it"; }
program=$root/usr/bin/tarnwell
[ -x "$program" ] || fail "no $program"
! readelf -S "$program" | grep -q -E '\.symtab|\.debug_' || fail "the program is not stripped"
readelf -d "$program" >/dev/null || fail "the program is not an ELF file"
entry=$root/usr/share/applications/tarnwell.desktop
grep -qx 'Exec=tarnwell --quit' "$entry" && grep -qx 'Name=Quit Tarnwell' "$entry" || fail "no Quit action in the entry"
for key in Terminal=false StartupNotify=false Icon=tarnwell; do grep -qx "$key" "$entry" || fail "the entry lacks $key"; done
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
gzip -dc "$root/usr/share/doc/tarnwell/changelog.gz" | head -n 1 | grep -q "^tarnwell ($version) " ||
    fail "the changelog does not start with this version"
for size in $icon_sizes; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/tarnwell.png
    [ "$(file -b "$icon" | cut -d, -f2)" = " $size x $size" ] || fail "the $size-pixel icon is $(file -b "$icon")"
done

extension=$root/usr/share/gnome-shell/extensions/tarnwell@tarnwell.example
python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); sys.exit(m["uuid"] != "tarnwell@tarnwell.example" or "43" not in m["shell-version"])' \
    "$extension/metadata.json" || fail "the extension's metadata does not name its folder and GNOME 43"

"${dpkg[@]}" --purge tarnwell >"$out/remove.log" 2>&1 || { cat "$out/remove.log" >&2; fail "dpkg could not remove it"; }
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' \
    ! -path './var/lib/dpkg/*' | sort)
[ -z "$left" ] || fail "removing it left: $left"
! ls "$root/var/lib/dpkg/info" | grep -q tarnwell || fail "dpkg still knows tarnwell's files"
log "passed: $(basename "$deb"), $(stat -c %s "$deb") bytes"
