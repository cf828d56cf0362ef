#!/usr/bin/env bash
# The main job: installs what is missing, builds everything (the headless driver natively,
# Tarnwell.exe and Tarnwell Setup.exe for Windows) and plays the built-in demo desktop,
# writing its frames and an animated preview.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)
for preset in native windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

out=out/demo
rm -rf "$out"
mkdir -p "$out"
build/native/tools/sim/tarnwell-sim --demo "$out"
echo "Windows programs: build/windows/windows/Tarnwell.exe, build/windows/windows/setup/Tarnwell Setup.exe"
echo "Linux program: build/native/linux/tarnwell"
