# Snow as a user sees it: on an xterm's top edge and on a dock, clicks passing through it,
# a moved window's snow falling, no snow on another desktop, and the overlay making way for
# a full-screen window.
source "$(dirname "$0")/harness.sh"

window dock 0 860 1600 40 type=DOCK colour=203040
dock=$window_id
window target 300 320 560 250 undecorated colour=405060
target=$window_id
xterm_window 900 250
term=$window_id
sleep 1
screenshot "$harness_dir/before.png"

start_tarnwell
poll 10 overlay_mapped || fail "the overlay did not map"
sleep 14
screenshot "$harness_dir/snow.png"
cp "$harness_dir/before.png" "$harness_dir/snow.png" "$TEST_OUTPUT/"

read -r left top frame_width < <(frame_box "$term")
on_term=$(differing "$harness_dir/before.png" "$harness_dir/snow.png" "$left" $((top - 12)) "$frame_width" 13)
on_dock=$(differing "$harness_dir/before.png" "$harness_dir/snow.png" 0 848 1600 13)
log "changed pixels on the xterm's top edge: $on_term, on the dock's: $on_dock"
[ "$on_term" -ge 150 ] || fail "no snow on the xterm's top edge"
[ "$on_dock" -ge 400 ] || fail "no snow on the dock"

# A click on a pixel the overlay draws over the window beneath reaches that window.
target_top=$(frame_top "$target")
x=$(convert "$harness_dir/snow.png" "$harness_dir/before.png" -compose difference -composite \
    -crop "540x1+310+$target_top" +repage -colorspace gray -threshold 10% txt:- |
    awk -F'[,:]' '/#FFFFFF|white/ && !found {print $1 + 310; found = 1}')
[ -n "$x" ] || fail "no snow on the target window's top row to click"
xdotool mousemove "$x" "$target_top" click 1
poll 5 eval '[ "$(clicks target)" -ge 1 ]' || fail "the click at $x,$target_top on the snow did not reach the window"

# The moved window's snow falls from where its edge was; none is left there.
above=$(bright "$harness_dir/snow.png" "$left" $((top - 10)) "$frame_width" 10)
xdotool windowmove "$term" 100 620
# Over the next second the spilled flakes pass through the strip under the old edge; the
# same strip higher up sees only the ordinary snowfall.
falling=0 ambient=0
for shot in 1 2 3; do
    sleep 0.3
    screenshot "$harness_dir/moved-$shot.png"
    falling=$((falling + $(bright "$harness_dir/moved-$shot.png" "$left" $((top + 2)) "$frame_width" 70)))
    ambient=$((ambient + $(bright "$harness_dir/moved-$shot.png" "$left" 40 "$frame_width" 70)))
done
cp "$harness_dir"/moved-*.png "$TEST_OUTPUT/"
sleep 1.5
screenshot "$harness_dir/later.png"
left_over=$(bright "$harness_dir/later.png" "$left" $((top - 10)) "$frame_width" 10)
cp "$harness_dir/later.png" "$TEST_OUTPUT/"
log "old edge: $above light pixels before, $left_over after; under it $falling light pixels falling, $ambient elsewhere"
[ "$falling" -ge $((ambient * 13 / 10 + 50)) ] || fail "the moved window's snow did not fall"
[ "$left_over" -le $((above / 3)) ] || fail "snow stayed where the window was"

# On another desktop the window carries no snow.
sleep 8
read -r left top frame_width < <(frame_box "$term")
screenshot "$harness_dir/moved-snow.png"
here=$(bright "$harness_dir/moved-snow.png" "$left" $((top - 10)) "$frame_width" 10)
wmctrl -i -r "$term" -t 1
sleep 2
screenshot "$harness_dir/away.png"
gone=$(bright "$harness_dir/away.png" "$left" $((top - 10)) "$frame_width" 10)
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
