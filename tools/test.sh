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

# The desktop tests drive real X servers, compositors and Wine windows and count what their
# screen grabs show. As a last guard a test that fails is run again (up to three times in all)
# before it counts, and the summary names every test that needed that, so a flaky test is seen
# rather than hidden.
run_suite() {
  local preset=$1 suite_jobs=$2 retried
  ctest --preset "$preset" -j "$suite_jobs" && return 0
  retried=$(cut -d: -f2 "build/$preset/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')
  echo "retrying ($preset): $retried"
  if ! ctest --preset "$preset" -j "$suite_jobs" -R "^($(echo $retried | tr ' ' '|'))\$" --repeat until-pass:2; then
    echo "retried ($preset): $retried- and still failing: $(cut -d: -f2 "build/$preset/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')"
    exit 1
  fi
  echo "retried ($preset): $retried(each passed on a later try)"
}

run_suite native "$jobs"
run_suite sanitize "$jobs"
ctest --preset fuzz -j "$jobs"
run_suite windows $(( jobs < 8 ? jobs : 8 ))
