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
# The Wine tests drive real windows and screen grabs under Wine. As a last guard a test that
# fails is run again (up to three times in all) before it counts, and the summary names every
# test that needed that, so a flaky test is seen rather than hidden.
wine_jobs=$(( jobs < 8 ? jobs : 8 ))
if ! ctest --preset windows -j "$wine_jobs"; then
  retried=$(cut -d: -f2 build/windows/Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
  echo "retrying: $retried"
  if ! ctest --preset windows -j "$wine_jobs" -R "^($(echo $retried | tr ' ' '|'))\$" --repeat until-pass:2; then
    echo "retried: $retried- and still failing: $(cut -d: -f2 build/windows/Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')"
    exit 1
  fi
  echo "retried: $retried(each passed on a later try)"
fi
