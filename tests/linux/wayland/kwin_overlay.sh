#!/usr/bin/env bash
# The overlay on a headless KWin with two outputs side by side: the snow over a real window is
# exactly the canvas composited over the desktop shot without it, each output shows its part,
# and a click on a snow pixel reaches the window beneath (KWin's fake input).
HARNESS_COMPOSITOR=kwin HARNESS_KWIN_OUTPUTS=2
# Several outputs shot one by one: on a loaded machine this takes longer than the default limit.
HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"

# The window where the test puts it: 640 x 480 at 300,200 (it draws no frame, and asks KWin
# for none).
window beneath 2060a0
wx=300 wy=200 ww=640 wh=480
kwin_do "find('beneath').frameGeometry = {x: $wx, y: $wy, width: $ww, height: $wh};"
placed() { shot "$harness_dir/placed.ppm" && [ "$(compare colour "$harness_dir/placed.ppm" $((wx + 1)) $((wy + 1)))" = 2060a0 ] &&
    [ "$(compare colour "$harness_dir/placed.ppm" $((wx + ww - 2)) $((wy + wh - 2)))" = 2060a0 ] &&
    [ "$(compare colour "$harness_dir/placed.ppm" $((wx - 1)) $((wy - 1)))" = "$background" ]; }
poll 20 placed || fail "the window is not where it was put"
# The desktop without the overlay, each output and every output together.
for name in all Virtual-0 Virtual-1; do
    output=$name
    [ "$name" = all ] && output=
    shot "$harness_dir/reference-$name.ppm" ${output:+"$output"} || fail "no reference shot of $name"
done

# A ledge across the middle of the window, so its snow lies on the window's own pixels, and
# one on the second output.
start_host --still --window "$((wx + 20)),$((wy + wh / 2)),600,200" --window 1900,400,700,150 \
    --dump "$work_dir/canvas.dump"
poll 10 host_said "^layout 0 0 3200 900" || fail "the host made no canvas over both outputs: $(cat "$harness_dir/host.out")"
host_said "^output Virtual-1 1600 0 1600 900 scale 1" || fail "the second output: $(cat "$harness_dir/host.out")"
expect_shown all "$harness_dir/reference-all.ppm" 0 0 3200 900
expect_shown Virtual-0 "$harness_dir/reference-Virtual-0.ppm" 0 0 1600 900
expect_shown Virtual-1 "$harness_dir/reference-Virtual-1.ppm" 1600 0 1600 900

expect_click_through beneath "$wx" "$wy" "$ww" "$wh" 0 0 3200 900
log "PASS"
