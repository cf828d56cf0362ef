#!/usr/bin/env bash
# The update site's generator: the update files hold the number and CR LF for the whole
# range the update check reads; any other number is refused before anything is written.
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'setup' >"$work/Tarnwell Setup.exe"

site() { cmake -DBUILD_NUMBER="$1" -DSITE="$work/site" -P "$SOURCE_DIR/release/site.cmake" -- "$work/Tarnwell Setup.exe"; }

for number in 1 8 2147483647; do
    site "$number" >/dev/null 2>&1 || fail "build $number was refused"
    for platform in windows linux; do
        cmp -s "$work/site/downloads/tarnwell-$platform-build.txt" <(printf '%s\r\n' "$number") ||
            fail "build $number: the $platform update file holds '$(od -An -c "$work/site/downloads/tarnwell-$platform-build.txt")'"
    done
    (cd "$work/site/downloads" && sha256sum --check --quiet SHA256SUMS) || fail "build $number: SHA256SUMS is wrong"
done
for number in 0 -1 007 +8 2147483648 99999999999999999999 x ""; do
    rm -rf "$work/site"
    if site "$number" >"$work/log" 2>&1; then
        fail "build '$number' was accepted"
    fi
    grep -q 'BUILD_NUMBER must be a whole number' "$work/log" || fail "build '$number': $(cat "$work/log")"
    [ ! -e "$work/site" ] || fail "build '$number' wrote a site"
done
log "passed"
