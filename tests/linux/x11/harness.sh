# Sourced by each X11 test script. Gives the test its own X display (Xvfb) with openbox and,
# unless told otherwise, picom; everything it started ends when the script ends, however
# it ends.
#
# From ctest: TARNWELL (the program), TEST_OUTPUT (a directory kept for screenshots and
# logs), X11_HELPERS (the directory of the tests' own X programs).
# Set before sourcing: HARNESS_COMPOSITOR=0 for no picom, HARNESS_SCREEN=WIDTHxHEIGHT
# (default 1600x900), HARNESS_LIMIT=seconds after which the test is stopped (default 120),
# HARNESS_TCP=1 for clients that reach Xvfb over TCP on localhost, HARNESS_SERVER=xorg-dummy
# for three monitors instead of Xvfb's one (tests/windows/xorg-dummy.sh).
set -euo pipefail

harness_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-x11.XXXXXX")
harness_pids=()   # watchdog, display, window manager, compositor: killed in reverse order
mkdir -p "$TEST_OUTPUT"

log() { echo "[$(date +%T)] $*" | tee -a "$harness_dir/test.log" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}

harness_cleanup() {
    local code=$?
    set +e
    local i
    for ((i = ${#harness_pids[@]} - 1; i >= 0; i--)); do
        kill "${harness_pids[i]}" 2>/dev/null
    done
    for pid in "${harness_pids[@]}"; do
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null
    done
    if [ "$code" -ne 0 ]; then
        cp "$harness_dir"/*.log "$TEST_OUTPUT"/ 2>/dev/null
        log "logs kept in $TEST_OUTPUT"
    fi
    rm -rf "$harness_dir"
    exit "$code"
}
trap harness_cleanup EXIT
trap 'exit 143' TERM INT HUP

# poll SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; 1 on timeout.
# The deadline is kept on the boot clock in hundredths (/proc/uptime): the wall clock, which
# $SECONDS and $EPOCHREALTIME follow, can be stepped while a test runs.
poll() {
    local poll_up poll_end
    read -r poll_up _ </proc/uptime
    poll_end=$((10#${poll_up/./} + $1 * 100))
    shift
    until "$@" >/dev/null 2>&1; do
        read -r poll_up _ </proc/uptime
        [ $((10#${poll_up/./})) -lt "$poll_end" ] || return 1
        sleep 0.1
    done
}

# keep LOG COMMAND...: starts a helper that dies with this shell even if the shell is killed
# outright; its process id goes into kept_pid.
keep() {
    local logfile=$1
    shift
    setpriv --pdeathsig KILL "$@" </dev/null >"$logfile" 2>&1 &
    kept_pid=$!
    harness_pids+=("$kept_pid")
}

# The watchdog ends the test (and so runs the clean-up) before ctest would kill it.
keep /dev/null bash -c 'setpriv --pdeathsig KILL sleep "$1" || exit
    kill -TERM "$2"
    for child in $(ps -o pid= --ppid "$2"); do
        [ "$child" = $$ ] || kill -TERM "$child"
    done' watchdog "${HARNESS_LIMIT:-120}" $$

unset WAYLAND_DISPLAY XDG_SESSION_TYPE XAUTHORITY
if [ "${HARNESS_SERVER:-xvfb}" = xorg-dummy ]; then
    # Three monitors, shared with the Wine tests; in root coordinates 1280x1024 at (0, 200),
    # the primary 1920x1080 at (1280, 0), and 1024x768 at (3200, 500), the lowest.
    source "$(dirname "${BASH_SOURCE[0]}")/../../windows/xorg-dummy.sh"
    xorg_dummy_start "$harness_dir" || fail "Xorg with three dummy monitors did not start: $(tail -n 5 "$harness_dir/xorg.out")"
    server_pid=$xorg_dummy_pid
    harness_pids+=("$server_pid")
else
    exec {display_fd}>"$harness_dir/display"
    listen=-nolisten
    [ "${HARNESS_TCP:-0}" = 1 ] && listen=-listen
    keep "$harness_dir/xvfb.log" Xvfb -displayfd "$display_fd" -screen 0 "${HARNESS_SCREEN:-1600x900}x24" \
        "$listen" tcp -noreset
    server_pid=$kept_pid
    exec {display_fd}>&-
    poll 20 test -s "$harness_dir/display" || fail "the X server did not start"
    export DISPLAY=":$(head -n 1 "$harness_dir/display")"
fi
if [ "${HARNESS_TCP:-0}" = 1 ]; then
    xhost +localhost >/dev/null || fail "TCP clients were not let in"
    DISPLAY="localhost$DISPLAY"
fi

keep "$harness_dir/openbox.log" openbox --sm-disable
window_manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
poll 20 window_manager_ready || fail "openbox did not start"

# start_compositor / stop_compositor: picom, as the Wine tests run it.
compositor_ready() { xwininfo -root -children | grep -q '"picom"'; }
start_compositor() {
    keep "$harness_dir/picom.log" picom --backend xrender --config /dev/null
    compositor_pid=$kept_pid
    poll 20 compositor_ready || fail "picom did not start"
}
stop_compositor() {
    kill "$compositor_pid"
    timeout 5 tail --pid="$compositor_pid" -f /dev/null || fail "picom did not stop"
}
[ "${HARNESS_COMPOSITOR:-1}" = 1 ] && start_compositor

# start_tarnwell [ARGUMENTS...]: the program in the background; its process id goes into
# tarnwell_pid, its output into $harness_dir/tarnwell.log.
start_tarnwell() {
    "$TARNWELL" "$@" </dev/null >>"$harness_dir/tarnwell.log" 2>&1 &
    tarnwell_pid=$!
    harness_pids+=("$tarnwell_pid")  # ended before its X server
}

# finished PID SECONDS: waits for a program begun in the background and puts its exit code
# into exit_code; fails if it still runs after the time.
finished() {
    local pid=$1
    poll "$2" eval "! kill -0 $pid" || return 1
    exit_code=0
    wait "$pid" || exit_code=$?
}

# The overlay's window: the one of class Tarnwell among the root's children.
overlay_windows() { xwininfo -root -children | grep -c '("tarnwell" "Tarnwell")' || true; }
overlay_id() { xwininfo -root -children | awk '/\("tarnwell" "Tarnwell"\)/ {print $1; exit}'; }
overlay_mapped() {
    local id
    id=$(overlay_id)
    [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'
}

# screenshot FILE: the root window as a PNG, translucent windows blended as shown.
screenshot() { import -window root "$1"; }

# window NAME X Y W H [OPTION ...]: a test window (see testwin.cpp) that lives as long as the
# test; waits until the window manager lists it (unless window_unlisted=1, for override-
# redirect windows) and puts its id into window_id, its process id into kept_pid.
window() {
    local name=$1 out="$harness_dir/window-$1.out"
    keep "$out" "$X11_HELPERS/x11-testwin" "$@"
    poll 10 test -s "$out" || fail "window $name did not appear"
    window_id=$(head -n 1 "$out")
    [ "${window_unlisted:-0}" = 1 ] || poll 10 listed "$window_id" || fail "window $name was not managed"
}
listed() { xprop -root _NET_CLIENT_LIST_STACKING | grep -qi "$(printf '%#x' "$1")"; }
clicks() { grep -c click "$harness_dir/window-$1.out" || true; }

# frame_top ID: the root y of the top of the window's frame.
frame_top() {
    local y top
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
    top=$(xprop -id "$1" _NET_FRAME_EXTENTS | awk -F'[=,]' '/=/ {print $4 + 0}')
    echo $((y - ${top:-0}))
}

# differing A B X Y W H: how many pixels of the region differ between two screenshots.
differing() {
    local geometry="$5x$6+$3+$4"
    convert "$1" -crop "$geometry" +repage "$harness_dir/a.png"
    convert "$2" -crop "$geometry" +repage "$harness_dir/b.png"
    # compare's exit code says whether they differ; the count is what matters
    { compare -metric AE -fuzz 3% "$harness_dir/a.png" "$harness_dir/b.png" null: 2>&1 || true; } | awk '{print int($1)}'
}

# bright SHOT X Y W H: how many pixels of the region are light (snow and flakes over the
# desktop's grey).
bright() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 70% -format '%[fx:int(mean*w*h+0.5)]' info:
}

# xterm_window X Y [COLUMNS]: a real xterm at that place, 70 columns wide unless told; its id
# goes into window_id.
xterm_window() {
    keep "$harness_dir/xterm.log" xterm -geometry "${3:-70}x16+$1+$2" -title snowterm
    poll 10 bash -c 'xdotool search --name "^snowterm$"' || fail "xterm did not appear"
    window_id=$(xdotool search --name '^snowterm$' | head -n 1)
    poll 10 listed "$window_id" || fail "xterm was not managed"
}

# frame_box ID: left, top and width of the window's frame.
frame_box() {
    local x w left right
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
    w=$(xwininfo -id "$1" | awk '/^ *Width/ {print $2}')
    read -r left right _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | awk -F'[=,]' '/=/ {print $2 + 0, $3 + 0}')
    echo "$((x - ${left:-0})) $(frame_top "$1") $((w + ${left:-0} + ${right:-0}))"
}
