#!/usr/bin/env bash
# Outputs on sway: one added at a non-zero origin with another size widens the canvas to the
# layout's bounding box and each surface shows its part; a scale-2 output shows every canvas
# pixel as a sharp 2 x 2 block; a moved output gets a new canvas.
# Several outputs shot one by one: on a loaded machine this takes longer than the default limit.
HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"

bg="#$background"
start_host --still --window 200,300,600,200 --window 1700,300,700,150 --dump "$work_dir/canvas.dump"
poll 10 host_said "^layout 0 0 1600 900" || fail "no canvas for one output: $(cat "$harness_dir/host.out")"
expect_shown HEADLESS-1 "$bg" 0 0 1600 900

swaymsg create_output >/dev/null || fail "sway made no second output"
swaymsg output HEADLESS-2 resolution 1024x768 position 1600 100 >/dev/null
poll 20 host_said "^output HEADLESS-2 1600 100 1024 768 scale 1" || fail "the new output was not seen: $(cat "$harness_dir/host.out")"
poll 10 host_said "^layout 0 0 2624 900" || fail "the canvas does not cover both outputs"
expect_shown HEADLESS-1 "$bg" 0 0 1600 900
expect_shown HEADLESS-2 "$bg" 1600 100 1024 768

swaymsg output HEADLESS-2 scale 2 >/dev/null
poll 20 host_said "^output HEADLESS-2 1600 100 512 384 scale 2" || fail "the scale was not seen: $(cat "$harness_dir/host.out")"
poll 10 host_said "^layout 0 0 2112 900" || fail "the canvas did not follow the scaled output"
# sway's pixman renderer scales a scale-1 buffer up without blurring, so the picture alone
# would not tell: the buffers must hold the output's own pixels.
poll 10 host_said "^buffers HEADLESS-2 1024 768 scale 2" || fail "the scaled output's buffers are not at its scale"
expect_shown HEADLESS-2 "$bg" 1600 100 512 384 2

layouts=$(grep -c '^layout' "$harness_dir/host.out")
swaymsg output HEADLESS-2 position 1600 300 >/dev/null
poll 20 host_said "^output HEADLESS-2 1600 300 512 384 scale 2" || fail "the move was not seen: $(cat "$harness_dir/host.out")"
[ "$(grep -c '^layout' "$harness_dir/host.out")" -gt "$layouts" ] || fail "the moved output got no new canvas"
expect_shown HEADLESS-2 "$bg" 1600 300 512 384 2
expect_shown HEADLESS-1 "$bg" 0 0 1600 900
log "PASS"
