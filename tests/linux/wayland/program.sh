#!/usr/bin/env bash
# tarnwell itself on a headless sway (HARNESS_COMPOSITOR=sway, its bar waybar) or KWin (=kwin,
# its dock kwin_dock.py), with a session bus: snow on a window's top edge and on the bar, a
# moved window's snow falling, none on another workspace, the overlay making way for a
# full-screen window and coming back; one per session (a second start, --quit), the quit
# signals, and the compositor killed.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=${HARNESS_COMPOSITOR:-sway} HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"

start_desktop

start_tarnwell
poll 10 instance_running || fail "tarnwell did not start: $(cat "$harness_dir/tarnwell.log")"
# Snow settles on the window's top edge and on the bar; the plough clears an edge now and
# then, so shots until one shows snow on both.
settled() {
    shot "$harness_dir/snow.ppm"
    on_window=$(snow_above "$harness_dir/snow.ppm" "$left" "$top" "$frame_width")
    on_bar=$(snow_above "$harness_dir/snow.ppm" "$bar_left" "$bar_top" "$bar_width")
    [ "$on_window" -ge 150 ] && [ "$on_bar" -ge 150 ]
}
poll 60 settled || true
cp "$harness_dir/snow.ppm" "$TEST_OUTPUT/"
log "snow pixels on the window's top edge: $on_window, on the bar's: $on_bar"
[ "$on_window" -ge 150 ] || fail "no snow on the window's top edge"
[ "$on_bar" -ge 150 ] || fail "no snow on the bar"

# The moved window's snow falls from where its edge was; none is left there. Each column of
# the edge's snow falls as one flake: the move waits for a shot with half the row right above
# the frame covered, and comes right after it.
enough_snow() {
    shot "$harness_dir/snowed.ppm"
    covered=$(snow_in "$harness_dir/snowed.ppm" "$left" $((top - 1)) "$frame_width" 1)
    [ "$covered" -ge $((frame_width / 2)) ]
}
poll 60 enough_snow || fail "too little snow on the window to move: $covered of $frame_width pixels above it"
snowed=$(snow_above "$harness_dir/snowed.ppm" "$left" "$top" "$frame_width")
read -r moved_at _ </proc/uptime
move_window 400 550
# Shots for about 3 s, taken at the compositor's pace: the next scan drops the old ledge, and
# its flakes fall at 55 to 105 px/s through the strip between the old edge and the new one's
# bank, 232 rows, which the fastest cross in 2.2 s. Counted after the last one.
burst=15
shots $burst "$harness_dir/moved" || fail "the shots after the move failed"
sleep 3
shot "$harness_dir/later.ppm"
left_over=$(snow_above "$harness_dir/later.ppm" "$left" "$top" "$frame_width")
# Snow pixels in the strip less those in as many rows of the same columns above the old
# edge's bank, which have the same wind and no ledge, summed over three shots in a row (as
# the X11 test counts them).
rows=$((550 - 16 - top - 2))
extras=()
for i in $(seq $burst); do
    extras+=($(($(snow_in "$harness_dir/moved-$i.ppm" "$left" $((top + 2)) "$frame_width" "$rows") -
        $(snow_in "$harness_dir/moved-$i.ppm" "$left" $((top - 20 - rows)) "$frame_width" "$rows"))))
done
spilled=-100000
for ((i = 0; i + 3 <= burst; i++)); do
    three=$((extras[i] + extras[i + 1] + extras[i + 2]))
    [ "$three" -le "$spilled" ] || spilled=$three
done
pace=$(awk -v from="$moved_at" '{ printf "%s%.1f", (NR > 1 ? " " : ""), $1 - from }' "$harness_dir/moved.times")
log "old edge: $covered pixels above it covered, $snowed in its snow before, $left_over after;" \
    "under it at best $spilled more snow pixels than above it in three shots (${extras[*]}; taken $pace s after the move)"
# With the spill switched off three shots came to about -450 (the old ledge's shadow), with
# it on to 1000 to 2600 for some 330 covered pixels: one pixel for each of those lies between.
[ "$spilled" -ge "$covered" ] || fail "the moved window's snow did not fall: $spilled extra pixels for $covered of snow"
[ "$left_over" -le $((snowed / 3)) ] || fail "snow stayed where the window was: $left_over of $snowed pixels"

# On another workspace (desktop) the window carries no snow.
poll 20 frame_at 550 || fail "the window did not move: $(window_frame)"
read -r left top frame_width _ < <(window_frame)
moved_snow() {
    shot "$harness_dir/moved-snow.ppm"
    here=$(snow_above "$harness_dir/moved-snow.ppm" "$left" "$top" "$frame_width")
    [ "$here" -ge 100 ]
}
poll 40 moved_snow || fail "no snow on the moved window"
send_away
sleep 2  # a few scans (0.35 s apart) for the overlay to see it gone, and the spill to fall
shot "$harness_dir/away.ppm"
gone=$(snow_above "$harness_dir/away.ppm" "$left" "$top" "$frame_width")
log "the moved window's edge: $here snow pixels, $gone once it is on another workspace"
[ "$gone" -le $((here / 3)) ] || fail "snow stayed on the window on another workspace"
bring_back

# A full-screen window: the overlay makes way (no snow over it), and comes back after.
full_screen enable
no_snow_over() { shot "$harness_dir/full.ppm" && [ "$(compare differ "$harness_dir/full.ppm" 0 0 1600 900 2060a0)" = 0 ]; }
poll 20 no_snow_over || fail "the snow stays over a full-screen window: $(compare differ "$harness_dir/full.ppm" 0 0 1600 900 2060a0) pixels"
# It stays away: frames stopped, not just one clean shot.
sleep 1
no_snow_over || fail "the snow came back over the full-screen window"
full_screen disable
poll 20 frame_at 550 || fail "the window did not leave full screen: $(window_frame)"
poll 30 moved_snow || fail "the snow did not come back after full screen"
log "the snow made way for the full-screen window and came back: $here pixels on its edge"

# One per session: a second start ends at once, the first goes on; --quit ends the first.
run_tarnwell second
[ "$ran_code" = 0 ] || fail "a second start exited $ran_code: $(cat "$harness_dir/second.log")"
kill -0 "$tarnwell_pid" || fail "the first tarnwell ended on a second start"
run_tarnwell quit --quit
[ "$ran_code" = 0 ] || fail "tarnwell --quit exited $ran_code: $(cat "$harness_dir/quit.log")"
expect_exit 0 "--quit"
run_tarnwell quit-none --quit
[ "$ran_code" = 1 ] || fail "tarnwell --quit with none running exited $ran_code"

for signal in TERM INT HUP; do
    start_tarnwell
    poll 10 instance_running || fail "tarnwell did not start again: $(cat "$harness_dir/tarnwell.log")"
    kill -"$signal" "$tarnwell_pid"
    expect_exit 0 "SIG$signal"
done

# The compositor killed: that one line (what went with it, such as sway's IPC, is no news of
# its own), nothing leaked (the sanitizer build would report it there), and exit code 1.
start_tarnwell
poll 10 instance_running || fail "tarnwell did not start again: $(cat "$harness_dir/tarnwell.log")"
kill -KILL "$compositor_pid"
expect_exit 1 "the compositor killed"
[ "$(cat "$harness_dir/tarnwell.out")" = "tarnwell: lost the connection to the Wayland compositor" ] ||
    fail "not the one line on the lost compositor: $(cat "$harness_dir/tarnwell.out")"
log "PASS"
