#!/usr/bin/env bash
# The golden check itself: a scene whose hash and one picture were spoilt fails by name,
# writes that frame's _actual and _diff images and no others, and record mode puts the
# expected files right again.
# Usage: golden_check.sh TARNWELL_SIM GOLDEN_DIR
set -u
sim=$1
here=$(dirname "$0")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$dir/golden"
cp "$2"/snowman.* "$2"/snowman-*.png "$dir/golden/"
sed -i '2s/.*/frame 0000000000000000/' "$dir/golden/snowman.out"
cp "$dir/golden/snowman-3.png" "$dir/golden/snowman-2.png"

report=$(bash "$here/golden.sh" "$sim" "$dir/golden" "$dir/out")
[ $? -eq 1 ] || fail "a spoilt scene passed: $report"
grep -q '^FAILED: golden scene snowman (exit 0)' <<<"$report" || fail "the scene is not named: $report"
grep -q '^FAILED: golden scene snowman, frame 2: [0-9]* pixels differ' <<<"$report" || fail "frame 2 is not named: $report"
[ -f "$dir/out/snowman-2_actual.png" ] && [ -f "$dir/out/snowman-2_diff.png" ] || fail "no _actual and _diff for frame 2"
ls "$dir/out"/*_actual.png "$dir/out"/*_diff.png | grep -v 'snowman-2_' && fail "images for frames that did not differ"
# The actual frame is the true one, and the diff shows something else.
[ "$(compare -metric AE "$2/snowman-2.png" "$dir/out/snowman-2_actual.png" /dev/null 2>&1)" = 0 ] ||
    fail "the _actual image is not the painted frame"
[ "$(compare -metric AE "$dir/out/snowman-2_actual.png" "$dir/out/snowman-2_diff.png" /dev/null 2>&1)" != 0 ] ||
    fail "the _diff image marks nothing"

bash "$here/golden.sh" "$sim" "$dir/golden" "$dir/out" --record >/dev/null || fail "record mode failed"
cmp -s "$2/snowman.out" "$dir/golden/snowman.out" || fail "record mode did not rewrite the hashes"
bash "$here/golden.sh" "$sim" "$dir/golden" "$dir/out" >/dev/null || fail "the recorded scene does not pass"
echo "ok"
