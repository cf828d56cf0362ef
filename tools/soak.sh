#!/usr/bin/env bash
# The full soak: a day of simulated time (2,592,000 steps) on a churning desktop under the
# sanitizers, checked after every step, with the process's memory printed every simulated
# hour. Takes five to thirty minutes, by the machine. Usage: tools/soak.sh [SEED [HOURS]]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)" --target tarnwell-soak
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec build/sanitize/tests/soak/tarnwell-soak --seed "${1:-1}" --hours "${2:-24}"
