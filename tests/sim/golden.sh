#!/usr/bin/env bash
# Golden scenes: each golden/NAME.tarn must print exactly golden/NAME.out, and the K-th frame
# it paints must look exactly like golden/NAME-K.png. A scene that differs is named with its
# first differing lines, and each frame that looks different is written beside the others as
# OUT/NAME-K_actual.png, with OUT/NAME-K_diff.png marking the changed pixels in red.
# Usage: golden.sh TARNWELL_SIM GOLDEN_DIR OUT_DIR [--record]
#   --record rewrites the expected .out and .png files of every scene from this build.
set -uo pipefail
sim=$(realpath "$1")
golden=$(realpath "$2")
out=$3
record=${4:-}
mkdir -p "$out"
out=$(realpath "$out")

failed=0
for scene in "$golden"/*.tarn; do
  name=$(basename "$scene" .tarn)
  rm -f "$out/$name"-*.png
  # Every paint also writes its frame, by a relative name so the fields stay blank-free.
  (cd "$out" && awk -v name="$name" '$1 == "paint" && NF == 2 { print $1, $2, name "-" ++k ".png"; next } { print }' \
      "$scene" | timeout 120 "$sim" - >"$out/$name.out" 2>"$out/$name.err")
  code=$?
  frames=$(grep -c '^paint' "$scene")

  if [ "$record" = --record ]; then
    [ "$code" -eq 0 ] || { echo "FAILED: golden scene $name does not run (exit $code)"; cat "$out/$name.err"; exit 1; }
    cp "$out/$name.out" "$golden/$name.out"
    rm -f "$golden/$name"-*.png
    for ((k = 1; k <= frames; k++)); do cp "$out/$name-$k.png" "$golden/$name-$k.png"; done
    echo "recorded: $name ($frames frames)"
    continue
  fi

  bad=0
  if [ "$code" -ne 0 ] || ! cmp -s "$golden/$name.out" "$out/$name.out"; then
    bad=1
    echo "FAILED: golden scene $name (exit $code)"
    cat "$out/$name.err"
    diff "$golden/$name.out" "$out/$name.out" | head -n 20
  fi
  for ((k = 1; k <= frames; k++)); do
    expected=$golden/$name-$k.png actual=$out/$name-$k.png
    if [ ! -f "$expected" ]; then
      echo "FAILED: golden scene $name has no $name-$k.png (golden.sh ... --record makes it)"
      bad=1
      continue
    fi
    [ -f "$actual" ] || { echo "FAILED: golden scene $name did not paint frame $k"; bad=1; continue; }
    # The count of differing pixels; 0 when the two look the same.
    pixels=$(compare -metric AE "$expected" "$actual" "$out/$name-${k}_diff.png" 2>&1)
    if [ "$pixels" = 0 ]; then
      rm -f "$out/$name-${k}_diff.png"
      continue
    fi
    bad=1
    mv "$actual" "$out/$name-${k}_actual.png"
    echo "FAILED: golden scene $name, frame $k: $pixels pixels differ;" \
      "see $out/$name-${k}_actual.png and $out/$name-${k}_diff.png"
  done
  [ "$bad" -eq 0 ] && echo "ok: $name" || failed=1
done
exit "$failed"
