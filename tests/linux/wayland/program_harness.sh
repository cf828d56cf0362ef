# Sourced after harness.sh by the tests of tarnwell itself: a session bus (KWin's tests run
# inside one already; sway's get a bus daemon of the test user's), the program, and the
# desktop's bar and one window named "beneath", moved the compositor's way.
[ -n "${TARNWELL:-}" ] || fail "TARNWELL names no program"
cp "$TARNWELL" "$bin_dir/tarnwell"

if [ "$compositor" = sway ]; then
    keep "$harness_dir/bus.log" dbus-daemon --config-file="$(dirname "${BASH_SOURCE[0]}")/windows-bus.conf" \
        --nofork --address="unix:path=$run_dir/bus"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$run_dir/bus
    poll 10 as_user busctl --user list || fail "no session bus: $(cat "$harness_dir/bus.log")"
fi

# start_tarnwell [ARGUMENTS...]: the program in the background, its log tarnwell.log (one per
# run, appended), its process id tarnwell_pid.
start_tarnwell() {
    keep "$harness_dir/tarnwell.out" "$bin_dir/tarnwell" "$@"
    tarnwell_pid=$kept_pid
}
# The running one owns its bus name.
instance_running() { as_user busctl --user status org.tarnwell.Tarnwell; }
# run_tarnwell NAME [ARGUMENTS...]: the program in the foreground (10 s at most), its output
# NAME.log, its exit code ran_code.
run_tarnwell() {
    local name=$1
    shift
    ran_code=0
    as_user timeout 10 "$bin_dir/tarnwell" "$@" >"$harness_dir/$name.log" 2>&1 || ran_code=$?
}
# expect_exit CODE WHAT: the program started last ends within 10 s with CODE.
expect_exit() {
    local code=0
    poll 10 eval '! kill -0 "$tarnwell_pid"' || fail "tarnwell did not end on $2"
    wait "$tarnwell_pid" || code=$?
    cat "$harness_dir/tarnwell.out" >>"$harness_dir/tarnwell.log"
    [ "$code" = "$1" ] || fail "tarnwell exited $code on $2, not $1: $(cat "$harness_dir/tarnwell.out")"
    log "tarnwell exited $code on $2"
}

# Pixels of SHOT in the box X Y W H that are not the background; snow_above SHOT X TOP W: in
# the 12 rows above an edge.
snow_in() { compare differ "$1" "$2" "$3" $(($2 + $4)) $(($3 + $5)) "$background"; }
snow_above() { snow_in "$1" "$2" $(($3 - 12)) "$4" 12; }

if [ "$compositor" = sway ]; then
    # A bar of waybar's below the output: 30 pixels high, the workspace shrinks by them. On
    # waybar's own default layer, the bottom one: a bar on the top layer started first would
    # hide the snow inside its rows (the README says so).
    start_bar() {
        cat >"$work_dir/bar.json" <<'BAR'
{ "layer": "bottom", "position": "bottom", "height": 30, "modules-left": [], "modules-center": [], "modules-right": [] }
BAR
        echo 'window { background: #333; }' >"$work_dir/bar.css"
        keep "$harness_dir/waybar.log" waybar -c "$work_dir/bar.json" -s "$work_dir/bar.css"
        poll 20 eval 'swaymsg -r -t get_workspaces | grep -q "\"height\": *870"' ||
            fail "the bar took no room: $(tail -n 3 "$harness_dir/waybar.log")"
        bar_left=0 bar_top=870 bar_width=1600
    }
    # The window's frame (title bar included): left, top, width, height.
    window_frame() {
        swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == "beneath" and n.get("pid"):
        r, d = n["rect"], n["deco_rect"]
        print(r["x"], r["y"] - d["height"], r["width"], r["height"] + d["height"]); sys.exit()
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
    }
    move_window() { swaymsg "[title=\"^beneath\$\"] move position $1 $2" >/dev/null; }
    send_away() { swaymsg '[title="^beneath$"] move to workspace 3' >/dev/null; }
    bring_back() { swaymsg '[title="^beneath$"] move to workspace 1, focus' >/dev/null; }
    full_screen() { swaymsg "[title=\"^beneath\$\"] focus, fullscreen $1" >/dev/null; }
else
    busctl --user call org.kde.KWin /VirtualDesktopManager org.kde.KWin.VirtualDesktopManager createDesktop us 1 two ||
        fail "no second desktop"
    # The dock: 400 x 40, centred on the output's bottom edge.
    start_bar() {
        keep "$harness_dir/dock.log" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/kwin_dock.py"
        bar_left=600 bar_top=860 bar_width=400
        poll 20 eval 'shot "$harness_dir/dock.ppm" && [ "$(compare colour "$harness_dir/dock.ppm" 800 880)" != "$background" ]' ||
            fail "the dock did not show: $(cat "$harness_dir/dock.log")"
    }
    # kwin_once JS: kwin_do's one-off script under a name of its own each time: KWin 5.27 may
    # still hold the last one of a name when it is loaded again, and then runs that one.
    kwin_runs=0
    kwin_once() {
        kwin_runs=$((kwin_runs + 1))
        local file=$harness_dir/once-$kwin_runs.js id
        cat >"$file" <<JS
const all = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
function find(caption) { return all.find(w => w.caption === caption); }
$1
JS
        id=$(scripting loadScript ss "$file" "once-$kwin_runs" | awk '{print $2}')
        [ "${id:--1}" -ge 0 ] || fail "KWin did not load: $1"
        busctl --user call org.kde.KWin "/$id" org.kde.kwin.Script run || fail "KWin did not run: $1"
    }
    # The window draws no frame and asks for none: its frame is where it was put.
    frame_x=0 frame_y=0
    window_frame() { echo "$frame_x $frame_y 600 300"; }
    move_window() {
        frame_x=$1 frame_y=$2
        kwin_once "find('beneath').frameGeometry = {x: $1, y: $2, width: 600, height: 300};"
    }
    send_away() { kwin_once 'const w = find("beneath");
if (typeof workspace.windowList === "function") w.desktops = [workspace.desktops[1]]; else w.desktop = 2;'; }
    bring_back() { kwin_once 'const w = find("beneath");
if (typeof workspace.windowList === "function") { w.desktops = [workspace.desktops[0]]; workspace.activeWindow = w; }
else { w.desktop = 1; workspace.activeClient = w; }'; }
    full_screen() { kwin_once "find('beneath').fullScreen = $([ "$1" = enable ] && echo true || echo false);"; }
fi
# frame_at TOP: the window's frame has its top there (and, on KWin, shows there: its top row
# and the row below its bottom, where no snow settles).
frame_at() {
    local frame x y h
    frame=$(window_frame) && [ "$(awk '{print $2}' <<<"$frame")" = "$1" ] || return 1
    [ "$compositor" = sway ] && return 0
    read -r x y _ h <<<"$frame"
    shot "$harness_dir/placed.ppm" && [ "$(compare colour "$harness_dir/placed.ppm" $((x + 1)) $((y + 1)))" = 2060a0 ] &&
        [ "$(compare colour "$harness_dir/placed.ppm" $((x + 1)) $((y + h)))" = "$background" ]
}

# start_desktop: the bar and the window "beneath", 600 x 300 at 400,300; its frame's left, top
# and width in left, top and frame_width; a shot of that desktop in before.ppm.
start_desktop() {
    start_bar
    window beneath 2060a0
    [ "$compositor" = sway ] && swaymsg '[title="^beneath$"] floating enable, resize set 600 300' >/dev/null
    move_window 400 300
    poll 20 frame_at 300 || fail "the window is not where it was put: $(window_frame)"
    read -r left top frame_width _ < <(window_frame)
    shot "$harness_dir/before.ppm"
}
