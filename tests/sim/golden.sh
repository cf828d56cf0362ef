#!/usr/bin/env bash
# Golden scenes: each golden/NAME.tarn must print exactly golden/NAME.out. When a scene
# differs, this names it, shows the first differences and paints the first frame that
# differs (over the scripted desktop) into OUT/NAME_actual.png.
# Usage: golden.sh TARNWELL_SIM GOLDEN_DIR OUT_DIR
set -uo pipefail
sim=$(realpath "$1")
golden=$2
out=$3
mkdir -p "$out"

failed=0
for scene in "$golden"/*.tarn; do
  name=$(basename "$scene" .tarn)
  expected="$golden/$name.out"
  actual="$out/$name.out"
  timeout 120 "$sim" "$scene" >"$actual" 2>"$out/$name.err"
  code=$?
  if [ "$code" -eq 0 ] && cmp -s "$expected" "$actual"; then
    echo "ok: $name"
    continue
  fi
  failed=1
  echo "FAILED: golden scene $name (exit $code)"
  cat "$out/$name.err"
  diff "$expected" "$actual" | head -n 20

  # The paint whose frame line is the first to differ, or the last one before the first
  # differing line.
  line=$(cmp "$expected" "$actual" 2>&1 | grep -o 'line [0-9]*' | grep -o '[0-9]*' | head -n 1)
  frame=$(head -n "${line:-999999}" "$actual" | grep -c '^frame ')
  [ "$frame" -gt 0 ] || frame=1
  # Paint into the output folder by a relative name, so the script's fields stay blank-free.
  (cd "$out" && awk -v k="$frame" -v png="${name}_actual.png" '
      BEGIN { print "backdrop on" }
      $1 == "paint" { if (++n == k) { print $1, $2, png; next } }
      { print }' "$scene" | timeout 120 "$sim" - >/dev/null) &&
    echo "wrote $out/${name}_actual.png (frame $frame of the scene)"
done
exit "$failed"
