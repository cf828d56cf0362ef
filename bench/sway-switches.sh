#!/usr/bin/env bash
# What sway's window source costs a client that floods sway with workspace switches: the
# switches a second such a client makes on a headless sway alone, then with the source
# following the windows beside it (wayland-windows-dump --follow: the program's scans and
# the trees its events ask for).
# Usage: bench/sway-switches.sh [BUILD_DIR [SECONDS]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
seconds=${2:-10}
export WAYLAND_HELPERS=$PWD/$build/tests/linux/wayland TEST_OUTPUT=${TMPDIR:-/tmp}/tarnwell-sway-switches
export HARNESS_LIMIT=$((seconds * 3 + 60))
source tests/linux/wayland/harness.sh

cp "$build/tests/linux/wayland/wayland-windows-dump" bench/sway_switches.py "$bin_dir"/
window one 3f5f7f  # a window for the trees to hold
switches() { as_user python3 "$bin_dir/sway_switches.py" "$SWAYSOCK" "$seconds"; }
alone=$(switches)
keep "$harness_dir/follow.log" "$bin_dir/wayland-windows-dump" sway --follow $((seconds + 10))
poll 10 grep -q '^window' "$harness_dir/follow.log" || fail "the source did not start: $(cat "$harness_dir/follow.log")"
followed=$(switches)
awk -v alone="$alone" -v followed="$followed" \
    'BEGIN { printf "switches a second: %d alone, %d with the source following (%.2f)\n", alone, followed, followed / alone }'
