#!/usr/bin/env bash
# What one release publishes (WORK/a, from the reproducible test): the two programs and the
# overlay program inside Setup hardened and stripped, naming debug files that hold their
# symbols and match them, no build or source path in them, the Linux package, the GNOME
# Shell extension's zips, and the update site.
source "$(dirname "$0")/lib.sh"
out=$1/a
package=tarnwell_${VERSION}_amd64.deb

listing=$(cd "$out" && find . -type f | LC_ALL=C sort)
[ "$listing" = "./Tarnwell Setup.exe
./Tarnwell Setup.exe.debug
./Tarnwell.exe
./Tarnwell.exe.debug
./site/downloads/SHA256SUMS
./site/downloads/Tarnwell Setup.exe
./site/downloads/tarnwell-linux-build.txt
./site/downloads/tarnwell-windows-build.txt
./site/downloads/$package
./tarnwell@tarnwell.example-gnome-43.shell-extension.zip
./tarnwell@tarnwell.example-gnome-45.shell-extension.zip
./$package" ] || fail "the release holds:
$listing"

overlay_of "$out/Tarnwell Setup.exe" "$1/embedded.exe"
cmp -s "$1/embedded.exe" "$out/Tarnwell.exe" || fail "Setup does not carry the published Tarnwell.exe"

# The debug link: the file's name, then its CRC-32 in the section's last four bytes.
debuglink() {
    $objdump -s -j .gnu_debuglink "$1" | python3 -c '
import re, sys
data = b"".join(bytes.fromhex("".join(m.group(1).split()))
                for m in re.finditer(r"^ [0-9a-f]+ ((?:[0-9a-f]{1,8} ){1,4})", sys.stdin.read(), re.M))
print(data[:data.index(0)].decode(), "%08x" % int.from_bytes(data[-4:], "little"))'
}

for program in "$out/Tarnwell.exe" "$out/Tarnwell Setup.exe"; do
    name=$(basename "$program")
    headers=$($objdump -p "$program")
    grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || fail "$name is not a Windows GUI program"
    flags=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-f]*\)$/\1/p' <<<"$headers" | head -1)
    # HIGH_ENTROPY_VA 0x20, DYNAMIC_BASE 0x40, NX_COMPAT 0x100
    [ -n "$flags" ] && [ $((0x$flags & 0x160)) = $((0x160)) ] || fail "$name: DllCharacteristics $flags lack ASLR or NX"
    relocations=$(sed -n 's/^Entry 5 [0-9a-f]* \([0-9a-f]*\) Base Relocation Directory.*/\1/p' <<<"$headers")
    [ -n "$relocations" ] && [ $((0x$relocations)) -gt 0 ] || fail "$name has no base relocations, so no ASLR"
    grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' <<<"$headers" || fail "$name has a time stamp: $(grep Time/Date <<<"$headers")"

    sections=$($objdump -h "$program" | awk '$1 ~ /^[0-9]+$/ { print $2 }')
    ! grep -q '^\.debug_' <<<"$sections" || fail "$name still has its symbols: $(grep '^\.debug_' <<<"$sections" | tr '\n' ' ')"
    $objdump -h "$program.debug" | grep -q ' \.debug_info ' || fail "$name.debug has no symbols"
    crc=$(python3 -c 'import sys, zlib; print("%08x" % zlib.crc32(open(sys.argv[1], "rb").read()))' "$program.debug")
    [ "$(debuglink "$program")" = "$name.debug $crc" ] ||
        fail "$name links to '$(debuglink "$program")', not $name.debug with CRC $crc"
    # The symbols name the sources under fixed names, and the programs name no folder at all.
    for file in "$program" "$program.debug"; do
        ! grep -q -a -F "$SOURCE_DIR" "$file" || fail "$(basename "$file") holds the source folder"
        ! grep -q -a -F "/tarnwell-release." "$file" || fail "$(basename "$file") holds the build folder"  # release.sh's mktemp
    done
    log "$name: $(stat -c %s "$program") bytes, flags $flags, symbols in $name.debug ($(stat -c %s "$program.debug") bytes)"
done
grep -q -a -F /tarnwell/windows/main.cpp "$out/Tarnwell.exe.debug" || fail "the symbols do not name the sources"

# The package's program, stripped, names no folder either.
dpkg-deb -x "$out/$package" "$1/package"
linux_program=$1/package/usr/bin/tarnwell
! readelf -S "$linux_program" | grep -q -E '\.symtab|\.debug_' || fail "the package's program is not stripped"
! grep -q -a -F "$SOURCE_DIR" "$linux_program" || fail "the package's program holds the source folder"
! grep -q -a -F "/tarnwell-release." "$linux_program" || fail "the package's program holds the build folder"
log "$package: $(stat -c %s "$out/$package") bytes, $(stat -c %s "$linux_program") of them the program"

downloads=$out/site/downloads
for platform in windows linux; do
    cmp -s "$downloads/tarnwell-$platform-build.txt" <(printf '%s\r\n' "$BUILD_NUMBER") ||
        fail "the $platform update file holds '$(od -An -c "$downloads/tarnwell-$platform-build.txt")', not build $BUILD_NUMBER and CR LF"
done
cmp -s "$downloads/Tarnwell Setup.exe" "$out/Tarnwell Setup.exe" || fail "the site offers another Setup"
cmp -s "$downloads/$package" "$out/$package" || fail "the site offers another package"
[ "$(cut -d' ' -f3- "$downloads/SHA256SUMS")" = "Tarnwell Setup.exe
tarnwell-linux-build.txt
tarnwell-windows-build.txt
$package" ] || fail "SHA256SUMS lists: $(cat "$downloads/SHA256SUMS")"
(cd "$downloads" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match the files"
log "passed"
