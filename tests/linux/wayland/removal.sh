#!/usr/bin/env bash
# An output unplugged: in a sway nested in the headless one, closing the outer window that is
# the output at the layout's origin removes it (global_remove); the overlay drops its surface
# and rebuilds the canvas over the one output left, which shows its part.
source "$(dirname "$0")/harness.sh"

# Floating, the outputs' windows keep the sizes the nested sway gives them: a tiled one would
# be resized when its neighbour goes.
swaymsg 'for_window [app_id="wlroots"] floating enable' >/dev/null
start_nested_sway "output WL-1 resolution 1000x700 position 0 0
output WL-2 resolution 600x500 position 1000 150"
outputs() {
    swaymsg -t get_outputs | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    r = o["rect"]
    print(o["name"], r["x"], r["y"], r["width"], r["height"])'
}
read -r _ x1 y1 w1 h1 < <(outputs | grep '^WL-1 ') || fail "the nested sway has no WL-1: $(outputs)"
read -r _ x2 y2 w2 h2 < <(outputs | grep '^WL-2 ') || fail "the nested sway has no WL-2: $(outputs)"
log "nested outputs: WL-1 $x1,$y1 ${w1}x$h1, WL-2 $x2,$y2 ${w2}x$h2"

# A ledge on each output.
start_host --still --window "$((x1 + 100)),$((y1 + 300)),500,200" --window "$((x2 + 150)),$((y2 + 400)),500,150" \
    --dump "$work_dir/canvas.dump"
poll 10 host_said "^output WL-2 $x2 $y2 $w2 $h2 scale 1" || fail "the host did not see both outputs: $(cat "$harness_dir/host.out")"
expect_shown WL-1 "#$background" "$x1" "$y1" "$w1" "$h1"
expect_shown WL-2 "#$background" "$x2" "$y2" "$w2" "$h2"

outer_swaymsg '[title="wlroots - WL-1"] kill' >/dev/null || fail "the outer sway did not close WL-1's window"
poll 10 bash -c '! swaymsg -t get_outputs | grep -q "\"WL-1\""' || fail "WL-1 was not removed"
# The sway left may move WL-2: its place is what sway says now.
read -r _ x2 y2 w2 h2 < <(outputs | grep '^WL-2 ') || fail "WL-2 went too: $(outputs)"
log "left: WL-2 $x2,$y2 ${w2}x$h2"
# The last layout the host printed: the one output's rectangle, and only that output.
last_layout() { awk '/^layout/ {block = ""} /^layout|^output/ {block = block $0 "\n"} END {printf "%s", block}' "$harness_dir/host.out"; }
rebuilt() { [ "$(last_layout)" = "$(printf 'layout %d %d %d %d\noutput WL-2 %d %d %d %d scale 1' "$x2" "$y2" "$w2" "$h2" "$x2" "$y2" "$w2" "$h2")" ]; }
poll 10 rebuilt || fail "the canvas was not rebuilt over WL-2 alone: $(last_layout)"
expect_shown WL-2 "#$background" "$x2" "$y2" "$w2" "$h2"
head -c 64 "$work_dir/canvas.dump" | head -n 1 | grep -qx "tarnwell-canvas $w2 $h2 $x2 $y2" ||
    fail "the canvas is not WL-2's: $(head -n 1 "$work_dir/canvas.dump")"
kill -0 "$host_pid" || fail "the host did not survive the removal: $(cat "$harness_dir/host.out")"
log "PASS"
