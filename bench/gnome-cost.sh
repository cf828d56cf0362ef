#!/usr/bin/env bash
# What tarnwell on GNOME costs (gnome_cost.py), on the GNOME tests' headless gnome-shell with
# the real extension, at each size.
# Usage: bench/gnome-cost.sh [BUILD_DIR [WARM_SECONDS [MEASURE_SECONDS [ROUNDS]]]]
# GNOME_COST_SIZES (default "1600x900 3840x2160") chooses the sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
warm=${2:-10}
measure=${3:-10}
rounds=${4:-2}
for size in ${GNOME_COST_SIZES:-1600x900 3840x2160}; do
    EXTENSION=$PWD/$build/linux/gnome/gnome-43/tarnwell@tarnwell.example TARNWELL=$PWD/$build/linux/tarnwell \
        PYTHONPATH=$PWD/tests/linux/gnome:$PWD/tests/linux/freedesktop GNOME_MONITOR_SIZE=$size \
        TEST_OUTPUT=${TMPDIR:-/tmp}/tarnwell-gnome-cost GNOME_LIMIT=$(( ( (warm + 2 * measure) * 4 * rounds) + 180 )) \
        bash tests/linux/gnome/harness.sh "$PWD/bench/gnome_cost.py" "$warm" "$measure" "$rounds" |
        grep -E '^(size|[0-9]+x[0-9]+) '
done
