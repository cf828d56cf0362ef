#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test: the native core,
# driver and tool tests, then the Windows programs and the core's Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)

for preset in native windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

ctest --preset native -j "$jobs"
ctest --preset windows -j "$(( jobs < 8 ? jobs : 8 ))"
