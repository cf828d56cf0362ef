#!/usr/bin/env bash
# tarnwell on a headless sway with waybar at the top and one tiled window under it, filling
# the rest: the bar carries no snow (falling flakes may pass over it), and the window's snow
# lies across its title bar, 29 pixels below its top, as a maximised window's does.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=sway
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"

bar_height=30
cat >"$work_dir/top.json" <<BAR
{ "layer": "top", "position": "top", "height": $bar_height, "modules-left": [], "modules-center": [], "modules-right": [] }
BAR
echo 'window { background: #333; }' >"$work_dir/top.css"
keep "$harness_dir/waybar.log" waybar -c "$work_dir/top.json" -s "$work_dir/top.css"
poll 20 eval 'swaymsg -r -t get_workspaces | grep -q "\"y\": *$bar_height,"' ||
    fail "the bar took no room: $(tail -n 3 "$harness_dir/waybar.log")"
window beneath 2060a0
poll 20 frame_at "$bar_height" || fail "the window is not right under the bar: $(window_frame)"
read -r _ top _ _ < <(window_frame)
shot "$harness_dir/before.ppm"

start_tarnwell
poll 10 instance_running || fail "tarnwell did not start: $(cat "$harness_dir/tarnwell.out")"
# What lies in five shots in a row (a second) is snow that settled; flakes move on. The
# window's snow line is 29 pixels below its top; its bank lies in the rows above it, and is
# waited for until it holds as many pixels as a row across the output.
line=$((top + 29))
settled_in() { compare settled "$harness_dir/before.ppm" 0 "$1" 1600 "$2" "$harness_dir"/settle-{1..5}.ppm; }
settled() {
    shots 5 "$harness_dir/settle" || return 1
    on_bar=$(settled_in 0 "$bar_height")
    on_window=$(settled_in $((line - 12)) "$line")
    [ "$on_window" -ge 1600 ]
}
poll 60 settled || true
cp "$harness_dir"/settle-{1..5}.ppm "$TEST_OUTPUT/"
log "settled snow pixels in the bar's rows: $on_bar; across the window's title bar, above row $line: $on_window"
[ "$on_bar" = 0 ] || fail "snow lies in the bar's rows"
[ "$on_window" -ge 1600 ] || fail "too little snow across the window's title bar"
kill -TERM "$tarnwell_pid"
expect_exit 0 "SIGTERM"
log "PASS"
