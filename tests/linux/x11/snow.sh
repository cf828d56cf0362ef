# Snow as a user sees it: on an xterm's top edge and on a dock, clicks passing through it,
# a moved window's snow falling, no snow on another desktop, and the overlay making way for
# a full-screen window.
source "$(dirname "$0")/harness.sh"

window dock 0 860 1600 40 type=DOCK colour=203040
dock=$window_id
window target 300 320 560 250 undecorated colour=405060
target=$window_id
# Wide, for many columns of snow to fall when it moves.
xterm_window 900 250 110
term=$window_id
sleep 1
screenshot "$harness_dir/before.png"

start_tarnwell
poll 10 overlay_mapped || fail "the overlay did not map"
read -r left top frame_width < <(frame_box "$term")
target_top=$(frame_top "$target")
# Snow settles on the xterm's top edge, on the dock and on the target window; the plough
# clears an edge now and then, so shots until one shows snow on all three.
settled() {
    screenshot "$harness_dir/snow.png"
    on_term=$(changed "$harness_dir/before.png" "$harness_dir/snow.png" "${frame_width}x13+$left+$((top - 12))")
    on_dock=$(changed "$harness_dir/before.png" "$harness_dir/snow.png" 1600x13+0+848)
    # A pixel the overlay draws over the target window's top row, for the click below.
    x=$(convert "$harness_dir/snow.png" "$harness_dir/before.png" -compose difference -composite \
        -crop "540x1+310+$target_top" +repage -colorspace gray -threshold 10% txt:- |
        awk -F'[,:]' '/#FFFFFF|white/ && !found {print $1 + 310; found = 1}')
    [ "$on_term" -ge 150 ] && [ "$on_dock" -ge 400 ] && [ -n "$x" ]
}
poll 30 settled || true
cp "$harness_dir/before.png" "$harness_dir/snow.png" "$TEST_OUTPUT/"
log "changed pixels on the xterm's top edge: $on_term, on the dock's: $on_dock"
[ "$on_term" -ge 150 ] || fail "no snow on the xterm's top edge"
[ "$on_dock" -ge 400 ] || fail "no snow on the dock"
[ -n "$x" ] || fail "no snow on the target window's top row to click"

# A click on a pixel the overlay draws over the window beneath reaches that window.
xdotool mousemove "$x" "$target_top" click 1
poll 5 eval '[ "$(clicks target)" -ge 1 ]' || fail "the click at $x,$target_top on the snow did not reach the window"

# The moved window's snow falls from where its edge was; none is left there.
# edge_snow SHOT: light pixels in the ten rows above the xterm's frame.
edge_snow() { bright "$1" "${frame_width}x10+$left+$((top - 10))"; }
# Each column of the edge's snow falls as one flake, so its count follows the row right above
# the frame, which the snow's columns cover and the plough's load hardly does. The plough
# clears the edge now and then: the move waits for a shot with half the row covered, and
# comes right after it.
enough_snow() {
    screenshot "$harness_dir/snowed.png"
    covered=$(bright "$harness_dir/snowed.png" "${frame_width}x1+$left+$((top - 1))")
    [ "$covered" -ge $((frame_width / 2)) ]
}
poll 40 enough_snow || fail "too little snow on the xterm to move: $covered of $frame_width pixels above it light"
snowed=$(edge_snow "$harness_dir/snowed.png")
xdotool windowmove "$term" 100 620
# The next scan (within 0.35 s) drops the old ledge, and its flakes fall through the strip
# under the old edge at 55 to 105 px/s, for 1.4 s at least. Shots for about 4 s: a loaded
# machine can delay the scan, a frame or a shot. They are counted after the last one.
shots=12
for shot in $(seq $shots); do
    sleep 0.2
    screenshot "$harness_dir/moved-$shot.png"
done
sleep 3
screenshot "$harness_dir/later.png"
cp "$harness_dir/snowed.png" "$harness_dir"/moved-*.png "$harness_dir/later.png" "$TEST_OUTPUT/"
left_over=$(edge_snow "$harness_dir/later.png")
# Light pixels below the old edge less those in the same columns above it (clear of the
# plough), which have the same wind and no ledge; summed over three shots in a row, about
# 0.9 s, the time the spill surely spends below: some 3 to 6 times the light pixels above
# the old frame. Without the spill the strip below has fewer flakes at first, as the ledge
# kept the usual ones off it, and later about as many: at most 0.7 times.
extras=()
for shot in $(seq $shots); do
    extras+=($(($(bright "$harness_dir/moved-$shot.png" "${frame_width}x150+$left+$((top + 2))") \
        - $(bright "$harness_dir/moved-$shot.png" "${frame_width}x150+$left+$((top - 170))"))))
done
spilled=$(best_three "${extras[@]}")
log "old edge: $covered pixels above it light, $snowed in its snow before, $left_over after;" \
    "under it at best $spilled more light pixels than above it in three shots (${extras[*]})"
[ "$spilled" -ge $((2 * covered)) ] || fail "the moved window's snow did not fall: $spilled extra pixels for $covered of snow"
[ "$left_over" -le $((snowed / 3)) ] || fail "snow stayed where the window was: $left_over of $snowed pixels"

# On another desktop the window carries no snow.
read -r left top frame_width < <(frame_box "$term")
moved_snow() {
    screenshot "$harness_dir/moved-snow.png"
    here=$(edge_snow "$harness_dir/moved-snow.png")
    [ "$here" -ge 100 ]
}
poll 30 moved_snow || true
wmctrl -i -r "$term" -t 1
poll 5 eval "! xwininfo -id $term | grep -q IsViewable" || fail "the xterm did not leave the desktop"
# A few scans (0.35 s apart) for the overlay to see it gone.
sleep 2
screenshot "$harness_dir/away.png"
gone=$(edge_snow "$harness_dir/away.png")
cp "$harness_dir/moved-snow.png" "$harness_dir/away.png" "$TEST_OUTPUT/"
log "the moved xterm's edge: $here light pixels, $gone once it is on desktop 2"
[ "$here" -ge 100 ] || fail "no snow on the moved xterm"
[ "$gone" -le $((here / 3)) ] || fail "snow stayed on the window on desktop 2"
wmctrl -i -r "$term" -t 0

# A full-screen active window: the overlay makes way, and comes back after.
wmctrl -s 0
wmctrl -i -a "$term"
wmctrl -i -r "$term" -b add,fullscreen
poll 5 bash -c '! overlay_mapped' || fail "the overlay stayed over a full-screen window"
wmctrl -i -r "$term" -b remove,fullscreen
poll 5 overlay_mapped || fail "the overlay did not come back after full screen"
kill -0 "$tarnwell_pid" || fail "the overlay ended"
