#!/usr/bin/env bash
# The face check on a made-up tree: it names the host files that include a core header past
# the face, and only those.
set -euo pipefail
check=$(dirname "$0")/host_includes.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/linux/x11" "$tree/windows"
touch "$tree"/core/{hosting,rect,window_info,world,canvas}.h
printf '#include "hosting.h"\n#include <vector>\n  #  include "world.h"\n' > "$tree/linux/x11/leak.cpp"
printf '#include "rect.h"\n#include "window_info.h"\n' > "$tree/linux/x11/records.h"
# The host's own canvas.h, not the core's.
touch "$tree/windows/canvas.h"
printf '#include "canvas.h"\n#include "../core/canvas.h"\n' > "$tree/windows/main.cpp"

if output=$(bash "$check" "$tree"); then
  echo "FAILED: the check passed a tree with two leaks"
  exit 1
fi
expected=$'linux/x11/leak.cpp:3: world.h\nwindows/main.cpp:2: ../core/canvas.h'
if [ "$output" != "$expected" ]; then
  printf 'FAILED: the check said\n%s\ninstead of\n%s\n' "$output" "$expected"
  exit 1
fi
rm "$tree/linux/x11/leak.cpp" "$tree/windows/main.cpp"
bash "$check" "$tree" || { echo "FAILED: the check failed a tree without leaks"; exit 1; }
echo "host-includes check: passed"
