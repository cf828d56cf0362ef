#!/usr/bin/env bash
# What the Wayland overlay costs a user: CPU seconds per second of the compositor and the
# overlay's host together, on a headless sway (pixman renderer) and a headless KWin (QPainter
# compositing, KWIN_COMPOSE=Q: its OpenGL on llvmpipe costs near a core whatever is drawn),
# each with an empty desktop and the snow falling, for the host presenting what changed
# (damage) and every surface whole every frame (whole), one after the other on the same
# compositor, at each size; and the host's resident memory. A busy desktop adds four real
# windows and gives the host two shelves of windows to hold snow and actors. Last, how much
# the host's memory grows from the smallest size to the largest, against the canvas's growth.
# Usage: bench/wayland-cost.sh [BUILD_DIR [WARM_SECONDS [MEASURE_SECONDS [ROUNDS]]]]
# WAYLAND_COST_COMPOSITORS (default "sway kwin"), WAYLAND_COST_SIZES, WAYLAND_COST_DESKTOPS
# (default "empty busy") and WAYLAND_COST_MODES (default "damage whole") choose the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
warm=${2:-20}
measure=${3:-20}
rounds=${4:-2}

if [ "${WAYLAND_COST_SIZE:-}" = "" ]; then
    rows=$(mktemp)
    printf '%-10s %-10s %-6s %-8s %8s %10s %8s %9s\n' size compositor desk mode host compositor total rss_mb
    for compositor in ${WAYLAND_COST_COMPOSITORS:-sway kwin}; do
        for size in ${WAYLAND_COST_SIZES:-1600x900 3840x2160}; do
            for desktop in ${WAYLAND_COST_DESKTOPS:-empty busy}; do
                HARNESS_COMPOSITOR=$compositor WAYLAND_COST_SIZE=$size WAYLAND_COST_DESKTOP=$desktop \
                    bash "$0" "$build" "$warm" "$measure" "$rounds" | tee -a "$rows"
            done
        done
    done
    # The host's resident memory from the smallest size to the largest (means over the
    # rounds), against the growth of the canvas itself (4 bytes a pixel).
    awk '{
        split($1, wh, "x"); key = $2 " " $3 " " $4
        sum[key, $1] += $8; runs[key, $1]++; pixels[$1] = wh[1] * wh[2]; keys[key] = 1
    }
    END {
        for (s in pixels) {
            if (small == "" || pixels[s] < pixels[small]) small = s
            if (large == "" || pixels[s] > pixels[large]) large = s
        }
        if (small == large) exit
        canvas = (pixels[large] - pixels[small]) * 4 / 1048576
        for (key in keys) {
            if (!runs[key, small] || !runs[key, large]) continue
            grown = sum[key, large] / runs[key, large] - sum[key, small] / runs[key, small]
            printf "memory %-22s %s to %s: %+.1f MB, %.2f x the canvas'"'"'s %.1f MB\n", key, small, large, grown, grown / canvas, canvas
        }
    }' "$rows"
    rm -f "$rows"
    exit 0
fi

case $build in
/*) ;;
*) build=$PWD/$build ;;
esac
export WAYLAND_HELPERS=$build/tests/linux/wayland TEST_OUTPUT=${TMPDIR:-/tmp}/tarnwell-wayland-cost
modes=${WAYLAND_COST_MODES:-damage whole}
mode_count=$(wc -w <<<"$modes")
export HARNESS_SCREEN=$WAYLAND_COST_SIZE HARNESS_LIMIT=$(( (warm + measure + 10) * mode_count * rounds + 120 ))
export KWIN_COMPOSE=Q
source tests/linux/wayland/harness.sh

# Two shelves: three wide windows, and four narrower ones in front cutting their tops.
scene=()
if [ "$WAYLAND_COST_DESKTOP" = busy ]; then
    for name in one two three four; do window $name 3f5f7f; done
    w=${WAYLAND_COST_SIZE%x*} h=${WAYLAND_COST_SIZE#*x}
    for i in 0 1 2 3; do scene+=(--window "$((w * (2 * i + 1) / 9)),$((h / 2)),$((w / 6)),$((h / 3))"); done
    for i in 0 1 2; do scene+=(--window "$((w * i / 3 + 10)),$((h / 4)),$((w / 3 - 20)),$((h / 2))"); done
fi

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
for round in $(seq "$rounds"); do
    for mode in $modes; do
        : >"$harness_dir/host.out"
        case $mode in
        damage) start_host "${scene[@]}" ;;
        whole) start_host "${scene[@]}" --present-whole ;;
        *) fail "unknown mode $mode (damage, whole)" ;;
        esac
        sleep "$warm"
        h0=$(ticks "$host_pid") c0=$(ticks "$compositor_pid") t0=$(date +%s.%N)
        sleep "$measure"
        h1=$(ticks "$host_pid") c1=$(ticks "$compositor_pid") t1=$(date +%s.%N)
        rss=$(awk '/^VmRSS/ {print $2}' "/proc/$host_pid/status")
        kill -TERM "$host_pid"
        wait "$host_pid" || true
        awk -v size="$WAYLAND_COST_SIZE" -v compositor="$compositor" -v desk="$WAYLAND_COST_DESKTOP" -v mode="$mode" -v hz="$hz" -v h=$((h1 - h0)) \
            -v c=$((c1 - c0)) -v t0="$t0" -v t1="$t1" -v rss="$rss" 'BEGIN {
                d = (t1 - t0) * hz
                printf "%-10s %-10s %-6s %-8s %8.3f %10.3f %8.3f %9.1f\n", size, compositor, desk, mode, h / d, c / d, (h + c) / d, rss / 1024
            }'
    done
done
