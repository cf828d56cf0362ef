#!/usr/bin/env bash
# What the X11 overlay costs a user: CPU seconds per second of tarnwell, the X server, the
# window manager and the compositor together, on one Xvfb + openbox + picom desktop, for
# tarnwell presenting what changed (a) and the whole canvas every frame (b), taken in turns
# on the same desktop (the order swapped every round, so a drift in the machine's load falls
# on both), at each size and scene; then the medians per mode. The scenes: empty (the bare
# desktop) and busy (a dock and two shelves of xterms, the front row cutting the back row's
# top edges into pieces).
# Usage: bench/x11-cost.sh [BUILD_DIR [WARM_SECONDS [MEASURE_SECONDS [ROUNDS]]]]
# X11_COST_SIZES and X11_COST_SCENES choose what runs (default all sizes, both scenes).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
warm=${2:-20}
measure=${3:-12}
rounds=${4:-3}

if [ "${X11_COST_SIZE:-}" = "" ]; then
    runs=$(mktemp)
    trap 'rm -f "$runs"' EXIT
    printf '%-10s %-6s %-5s %8s %8s %8s %8s %8s %9s\n' size scene mode tarnwell xvfb openbox picom total rss_mb
    for size in ${X11_COST_SIZES:-1600x900 1920x1080 3840x2160}; do
        for scene in ${X11_COST_SCENES:-empty busy}; do
            X11_COST_SIZE=$size X11_COST_SCENE=$scene bash "$0" "$build" "$warm" "$measure" "$rounds" | tee -a "$runs"
        done
    done
    echo "medians of $rounds rounds"
    sort -k1,1 -k2,2 -k3,3 -k8,8n "$runs" | awk '
        function flush() { if (n) printf "%-10s %-6s %-5s %8.3f\n", key[1], key[2], key[3], n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
        { k = $1 " " $2 " " $3; if (k != last) { flush(); n = 0; last = k; split(k, key, " ") } v[++n] = $8 }
        END { flush() }'
    exit 0
fi

[[ $build = /* ]] || build=$PWD/$build
export TARNWELL=$build/linux/tarnwell X11_HELPERS=$build/tests/linux TEST_OUTPUT=${TMPDIR:-/tmp}/tarnwell-x11-cost
export HARNESS_SCREEN=$X11_COST_SIZE HARNESS_LIMIT=$(( (warm + measure + 10) * 2 * rounds + 120 ))
source tests/linux/x11/harness.sh

w=${X11_COST_SIZE%x*} h=${X11_COST_SIZE#*x}
if [ "$X11_COST_SCENE" = busy ]; then
    window dock 0 $((h - 40)) "$w" 40 type=DOCK colour=203040
    for row in 0 1; do
        for column in 0 1 2 3 4 5; do
            x=$(( column * w / 6 + row * w / 24 )) y=$(( h / 8 + row * h / 3 + column * 17 ))
            keep /dev/null xterm -geometry "60x12+$x+$y" -title "busy-$row-$column"
        done
    done
    poll 20 eval '[ "$(xprop -root _NET_CLIENT_LIST_STACKING | tr , "\n" | wc -l)" -ge 13 ]' || fail "the scene did not appear"
fi

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
picom_pid=$compositor_pid
for pid in "${harness_pids[@]}"; do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = openbox ] && openbox_pid=$pid
done
hz=$(getconf CLK_TCK)

for round in $(seq "$rounds"); do
    order="a b"
    [ $((round % 2)) = 0 ] && order="b a"
    for mode in $order; do
        if [ $mode = a ]; then start_tarnwell; else start_tarnwell --present-whole; fi
        sleep "$warm"
        t0=$(ticks "$tarnwell_pid") x0=$(ticks "$server_pid") o0=$(ticks "$openbox_pid") p0=$(ticks "$picom_pid")
        s0=$(date +%s.%N)
        sleep "$measure"
        t1=$(ticks "$tarnwell_pid") x1=$(ticks "$server_pid") o1=$(ticks "$openbox_pid") p1=$(ticks "$picom_pid")
        s1=$(date +%s.%N)
        rss=$(awk '/^VmRSS/ {print $2}' "/proc/$tarnwell_pid/status")
        kill -TERM "$tarnwell_pid"
        finished "$tarnwell_pid" 5 || fail "tarnwell did not end"
        awk -v size="$X11_COST_SIZE" -v scene="$X11_COST_SCENE" -v mode="$mode" -v hz="$hz" -v t=$((t1 - t0)) \
            -v x=$((x1 - x0)) -v o=$((o1 - o0)) -v p=$((p1 - p0)) -v s0="$s0" -v s1="$s1" -v rss="$rss" 'BEGIN {
                d = (s1 - s0) * hz
                printf "%-10s %-6s %-5s %8.3f %8.3f %8.3f %8.3f %8.3f %9.1f\n", size, scene, mode, t / d, x / d, o / d, p / d,
                    (t + x + o + p) / d, rss / 1024
            }'
    done
done
