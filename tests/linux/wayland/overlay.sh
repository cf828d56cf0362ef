#!/usr/bin/env bash
# The overlay on sway over a real window: the snow on the window's pixels is exactly the
# canvas composited over the window, and a click on a snow pixel reaches the window beneath.
source "$(dirname "$0")/harness.sh"

window beneath 2060a0
shot "$harness_dir/reference.ppm"  # the desktop without the overlay
read -r wx wy ww wh < <(swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == "tarnwell-testwin":
        r = n["rect"]; w = n["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]); sys.exit()
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))')
[ -n "${wh:-}" ] || fail "the window is not in sway's tree"
log "window content at $wx,$wy ${ww}x$wh"

# A ledge across the middle of the window, so its snow lies on the window's own pixels.
start_host --still --window "$((wx + 100)),$((wy + wh / 2)),600,200" --dump "$work_dir/canvas.dump"
poll 10 host_said "^layout 0 0 1600 900" || fail "the host made no canvas: $(cat "$harness_dir/host.out")"
expect_shown HEADLESS-1 "$harness_dir/reference.ppm" 0 0 1600 900

expect_click_through beneath "$wx" "$wy" "$ww" "$wh" 0 0 1600 900
log "PASS"
