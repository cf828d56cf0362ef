#!/usr/bin/env bash
# tarnwell itself on a headless sway or KWin (HARNESS_COMPOSITOR), over a window and the bar:
# after its frames with the world stopped (--selftest-dump), the screen is exactly its canvas
# over a shot of the same desktop without it.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=${HARNESS_COMPOSITOR:-sway}
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"

start_desktop

# Long enough for snow to settle on the window and the bar.
start_tarnwell --selftest-dump 200 "$work_dir/canvas.dump"
poll 30 test -e "$work_dir/canvas.dump" || fail "tarnwell wrote no canvas: $(cat "$harness_dir/tarnwell.out")"
poll 20 shows_dump all "$harness_dir/before.ppm" 0 0 1600 900 ||
    fail "the screen is not the canvas: $(tail -n 1 "$harness_dir/compare.log")"
log "the screen shows tarnwell's canvas: $(tail -n 1 "$harness_dir/compare.log")"
kill -TERM "$tarnwell_pid"
expect_exit 0 "SIGTERM"
log "PASS"
