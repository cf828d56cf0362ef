#!/usr/bin/env bash
# Installs what is missing, builds the presets and runs every test: the native core, driver
# and tool tests, the same under AddressSanitizer and UndefinedBehaviorSanitizer, a minute
# of each fuzz target, then the Windows programs and the core's Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)

for preset in native sanitize fuzz windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

ctest --preset native -j "$jobs"
ctest --preset sanitize -j "$jobs"
ctest --preset fuzz -j "$jobs"
ctest --preset windows -j "$(( jobs < 8 ? jobs : 8 ))"
