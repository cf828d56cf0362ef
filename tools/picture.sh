#!/usr/bin/env bash
# Draws docs/tarnwell.png, the README's picture: one frame of the driver's demo (snow,
# ploughs and a snowman on its sample desktop, 50 seconds in) at half size.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target tarnwell-sim
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
build/native/tools/sim/tarnwell-sim --demo "$frames" >/dev/null
mkdir -p docs
# No time chunks, so the same frame gives the same file.
convert "png:$frames/frame-1480.png" -resize 50% -strip -define png:exclude-chunk=date,time png:docs/tarnwell.png
echo "wrote docs/tarnwell.png"
