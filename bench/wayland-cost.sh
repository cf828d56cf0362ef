#!/usr/bin/env bash
# What the Wayland overlay costs a user: CPU seconds per second of sway and the overlay's
# host together, on a headless sway (pixman renderer) with an empty desktop and the snow
# falling, for the host presenting what changed (damage) and every surface whole every frame
# (whole), one after the other on the same compositor, at each size; and the host's resident
# memory. Usage: bench/wayland-cost.sh [BUILD_DIR [WARM_SECONDS [MEASURE_SECONDS [ROUNDS]]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
warm=${2:-20}
measure=${3:-20}
rounds=${4:-2}

if [ "${WAYLAND_COST_SIZE:-}" = "" ]; then
    printf '%-10s %-7s %8s %8s %8s %9s\n' size mode host sway total rss_mb
    for size in ${WAYLAND_COST_SIZES:-1600x900 3840x2160}; do
        WAYLAND_COST_SIZE=$size bash "$0" "$build" "$warm" "$measure" "$rounds"
    done
    exit 0
fi

export WAYLAND_HELPERS=$PWD/$build/tests/linux/wayland TEST_OUTPUT=${TMPDIR:-/tmp}/tarnwell-wayland-cost
export HARNESS_SCREEN=$WAYLAND_COST_SIZE HARNESS_LIMIT=$(( (warm + measure + 10) * 2 * rounds + 120 ))
source tests/linux/wayland/harness.sh

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
for round in $(seq "$rounds"); do
    for mode in damage whole; do
        : >"$harness_dir/host.out"
        if [ $mode = damage ]; then start_host; else start_host --present-whole; fi
        sleep "$warm"
        h0=$(ticks "$host_pid") s0=$(ticks "$sway_pid") t0=$(date +%s.%N)
        sleep "$measure"
        h1=$(ticks "$host_pid") s1=$(ticks "$sway_pid") t1=$(date +%s.%N)
        rss=$(awk '/^VmRSS/ {print $2}' "/proc/$host_pid/status")
        kill -TERM "$host_pid"
        wait "$host_pid" || true
        awk -v size="$WAYLAND_COST_SIZE" -v mode="$mode" -v hz="$hz" -v h=$((h1 - h0)) -v s=$((s1 - s0)) \
            -v t0="$t0" -v t1="$t1" -v rss="$rss" 'BEGIN {
                d = (t1 - t0) * hz
                printf "%-10s %-7s %8.3f %8.3f %8.3f %9.1f\n", size, mode, h / d, s / d, (h + s) / d, rss / 1024
            }'
    done
done
