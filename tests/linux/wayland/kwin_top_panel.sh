#!/usr/bin/env bash
# tarnwell on a headless KWin with a dock flush with the output's top (kwin_dock.py top) and a
# window maximised below it, with Breeze's title bar: the dock carries no snow and none lies in
# its rows, and the window's snow lies across its title bar, 29 rows under the dock. Settled
# snow is told from passing flakes by shots half a second apart (compare.py settled).
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=kwin HARNESS_LIMIT=150
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"

keep "$harness_dir/dock.log" /usr/bin/python3 "$(dirname "$0")/kwin_dock.py" top
dock_left=600 dock_right=1000 dock_bottom=40
poll 20 eval 'shot "$harness_dir/dock.ppm" && [ "$(compare colour "$harness_dir/dock.ppm" 800 20)" != "$background" ]' ||
    fail "the dock did not show: $(cat "$harness_dir/dock.log")"
keep "$harness_dir/window.log" env QT_QPA_PLATFORM=wayland /usr/bin/python3 "$(dirname "$0")/kwin_testwin.py" maximised 800 500
poll 20 eval 'kwin_once "find(\"maximised\").setMaximize(true, true);" && shot "$harness_dir/placed.ppm" &&
    [ "$(compare differ "$harness_dir/placed.ppm" 0 $((dock_bottom + 40)) 1600 900 "$background")" -ge $((1600 * 800)) ]' ||
    fail "the window was not maximised: $(cat "$harness_dir/window.log")"
# The desktop without the snow, once KWin has done moving it: two shots alike.
still() {
    shot "$harness_dir/reference.ppm" && sleep 0.5 && shot "$harness_dir/again.ppm" &&
        cmp -s "$harness_dir/reference.ppm" "$harness_dir/again.ppm"
}
poll 20 still || fail "the desktop does not keep still"

start_tarnwell
poll 10 instance_running || fail "tarnwell did not start: $(cat "$harness_dir/tarnwell.out")"
# The title bar's rows just above the snow line, 29 under the top of the usable area.
line=$((dock_bottom + 29))
settled_shots() {
    for i in 1 2 3; do
        shot "$harness_dir/settled-$i.ppm" || return 1
        [ "$i" = 3 ] || sleep 0.5
    done
    on_title=$(compare settled "$harness_dir/reference.ppm" 0 $((line - 12)) 1600 "$line" "$harness_dir"/settled-{1,2,3}.ppm)
    in_dock=$(compare settled "$harness_dir/reference.ppm" "$dock_left" 0 "$dock_right" "$dock_bottom" "$harness_dir"/settled-{1,2,3}.ppm)
    above=$(compare settled "$harness_dir/reference.ppm" 0 0 1600 "$dock_bottom" "$harness_dir"/settled-{1,2,3}.ppm)
    # A bank a row or two deep across half the title bar.
    [ "$on_title" -ge 1600 ]
}
poll 90 settled_shots || fail "no snow across the maximised window's title bar: $on_title pixels"
cp "$harness_dir"/settled-*.ppm "$harness_dir/reference.ppm" "$TEST_OUTPUT/"
log "settled snow: $on_title pixels in the 12 rows above row $line, $in_dock in the dock, $above in its rows"
[ "$in_dock" = 0 ] || fail "snow lies in the dock: $in_dock pixels"
[ "$above" = 0 ] || fail "snow lies in the dock's rows: $above pixels"

kill -TERM "$tarnwell_pid"
expect_exit 0 "SIGTERM"
log "PASS"
