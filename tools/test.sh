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
# The Wine tests drive real windows on a shared display server and screen grabs; a test that
# fails is run again (up to three times in all) before it counts, and says so in the log.
ctest --preset windows -j "$(( jobs < 8 ? jobs : 8 ))" --repeat until-pass:3
