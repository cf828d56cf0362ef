#!/usr/bin/env bash
# Two releases of one tree, the second from a copy of the tree elsewhere and built later in
# another folder: every published file is the same, byte for byte. The first release stays
# in WORK/a for the checks of the published files.
source "$(dirname "$0")/lib.sh"
work=$1
rm -rf "$work"
mkdir -p "$work"

release "$work/a"
copy=$work/source
mkdir -p "$copy"
tar -C "$SOURCE_DIR" --exclude=./build --exclude=./.git --exclude=./out -cf - . | tar -C "$copy" -xf -
release "$work/b" "$copy"

differ=$(diff -r -q "$work/a" "$work/b" || true)
[ -z "$differ" ] || fail "two releases differ:
$differ"
log "$(cd "$work/a" && find . -type f | wc -l) files alike in both releases"
sed -n '/^Release in/,$p' "$work/a.log"
