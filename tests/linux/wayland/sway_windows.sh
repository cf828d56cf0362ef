# sway's window source on a headless sway: two outputs (the second 1024x768 at 1600,100),
# a bar below the first, tiled, floating, scratchpad, another workspace and a window
# maximised on the second output; then full screen, and a window moved while the source
# keeps its connection.
source "$(dirname "$0")/windows_harness.sh"

# sway refuses to run as root: as root it runs as a test user of its own; the windows and
# the dump tool stay root, which may reach its sockets.
run=$harness_dir/run
mkdir -m 700 "$run"
as_user=()
if [ "$(id -u)" = 0 ]; then
    source "$(dirname "$0")/sway_user.sh"
    make_sway_user
    chown "$sway_user:" "$run"
    as_user=(setpriv --reuid="$sway_user" --regid="$sway_user" --init-groups)
fi
cat >"$harness_dir/sway.conf" <<'CONF'
xwayland disable
output HEADLESS-1 resolution 1600x900 position 0 0
default_border normal 2
focus_follows_mouse no
CONF
keep "$harness_dir/sway.log" "${as_user[@]}" env -i HOME="$run" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    sway -c "$harness_dir/sway.conf"
poll 20 bash -c "ls $run/sway-ipc.*.sock && [ -S $run/wayland-1 ]" || fail "sway did not start: $(tail -n 5 "$harness_dir/sway.log")"
export XDG_RUNTIME_DIR=$run WAYLAND_DISPLAY=wayland-1 HOME=$harness_dir
SWAYSOCK=$(ls "$run"/sway-ipc.*.sock)
export SWAYSOCK

sway() { swaymsg -q "$@" || fail "swaymsg $*"; }
# The id of the window titled $1, from sway's own tree.
sway_id() {
    swaymsg -r -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("name") == sys.argv[1] and n.get("pid"):
        print(n["id"]); sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin)); sys.exit(1)' "$1"
}
terminal() {
    keep "$harness_dir/foot-$1.log" foot -T "$1" sleep 600
    poll 20 sway_id "$1" || fail "the window $1 did not appear: $(tail -n 3 "$harness_dir/foot-$1.log")"
}

sway create_output
sway output HEADLESS-2 resolution 1024x768 position 1600 100
sway focus output HEADLESS-1
cat >"$harness_dir/bar.json" <<'BAR'
{ "layer": "top", "position": "bottom", "height": 30, "output": "HEADLESS-1",
  "modules-left": [], "modules-center": [], "modules-right": [] }
BAR
echo 'window { background: #333; }' >"$harness_dir/bar.css"
keep "$harness_dir/waybar.log" waybar -c "$harness_dir/bar.json" -s "$harness_dir/bar.css"
poll 20 bash -c 'swaymsg -r -t get_workspaces | grep -q "\"height\": *870"' || fail "the bar took no room: $(tail -n 3 "$harness_dir/waybar.log")"

terminal left
terminal right
terminal float
sway '[title="^float$"] floating enable, resize set 500 300, move position 300 200'
sway workspace 3
terminal away
sway workspace 1
terminal scratch
sway '[title="^scratch$"] move scratchpad'
sway focus output HEADLESS-2
terminal second
sway '[title="^float$"] focus'
left=$(sway_id left) right=$(sway_id right) float=$(sway_id float) away=$(sway_id away)
scratch=$(sway_id scratch) second=$(sway_id second)

scan sway desktop
[ "$scan_fullscreen" = 0 ] || fail "full screen without a full-screen window"
head -n 2 "$harness_dir/desktop.tarn" | grep -qx "screen 2624 900" || fail "the layout: $(sed -n 2p "$harness_dir/desktop.tarn")"
# Rectangles as sway placed them, title bars (25 pixels) included.
line desktop "$left" | grep -q " wayland 0 0 800 870 monitor=0$" || fail "left: $(line desktop "$left")"
line desktop "$right" | grep -q " wayland 800 0 1600 870 monitor=0$" || fail "right: $(line desktop "$right")"
line desktop "$float" | grep -q " wayland 300 200 800 500 monitor=0$" || fail "float: $(line desktop "$float")"
line desktop "$second" | grep -q " wayland 1600 100 2624 868 monitor=100$" || fail "second: $(line desktop "$second")"
line desktop "$away" | grep -q " hidden cloaked " || fail "away: $(line desktop "$away")"
line desktop "$scratch" | grep -q " hidden nomonitor$" || fail "scratch: $(line desktop "$scratch")"
grep -q "^window [0-9]* Shell_TrayWnd 0 870 1600 900 monitor=0$" "$harness_dir/desktop.tarn" ||
    fail "no bar below the first output: $(grep Shell_TrayWnd "$harness_dir/desktop.tarn")"
[ "$(grep -c Shell_TrayWnd "$harness_dir/desktop.tarn")" = 1 ] || fail "a bar where there is none"
# Floating above tiled; the bar in front of both.
[ "$(rank desktop "$float")" -lt "$(rank desktop "$left")" ] || fail "the floating window is not in front of the tiled"
for id in $left $right $float $second; do
    [ "$(ledges desktop "$id")" -ge 1 ] || fail "no ledge on window $id"
done
for id in $away $scratch; do
    [ "$(ledges desktop "$id")" = 0 ] || fail "a ledge on window $id, which is not shown"
done
grep -q "^ledge .* rect=0,870,1600,900 .* taskbar=1 " "$harness_dir/desktop.dump" || fail "no taskbar ledge on the bar"

sway "[con_id=$right] focus, fullscreen enable"
scan sway fullscreen
[ "$scan_fullscreen" = 1 ] || fail "the full-screen window is not seen as such"
sed -n 4p "$harness_dir/fullscreen.tarn" | grep -q "^window $right wayland 0 0 1600 900 " ||
    fail "the full-screen window is not in front: $(sed -n 4p "$harness_dir/fullscreen.tarn")"
[ "$(ledges fullscreen "$left")" = 0 ] || fail "a ledge behind the full-screen window"
sway "[con_id=$right] fullscreen disable"
scan sway windowed
[ "$scan_fullscreen" = 0 ] || fail "still full screen after it ended"

# One connection that follows a move: the event asks for the tree again.
keep "$harness_dir/follow.log" "$WINDOWS_DUMP" sway --follow 60
poll 10 grep -q "^window $float wayland 300 200 " "$harness_dir/follow.log" || fail "the follower did not start"
sway "[con_id=$float] move position 600 350"
poll 10 grep -q "^window $float wayland 600 350 1100 650 " "$harness_dir/follow.log" ||
    fail "the move was not followed: $(tail -n 12 "$harness_dir/follow.log")"
log "sway: $(grep -c '^window' "$harness_dir/desktop.tarn") windows, $(grep -c '^ledge' "$harness_dir/desktop.dump") ledges; scan and driver agree"
