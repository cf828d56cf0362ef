# Sourced by each X11 test script. Gives the test its own X display (Xvfb) with openbox and,
# unless told otherwise, picom; everything it started ends when the script ends, however
# it ends.
#
# From ctest: TARNWELL (the program), TEST_OUTPUT (a directory kept for screenshots and
# logs), X11_HELPERS (the directory of the tests' own X programs).
# Set before sourcing: HARNESS_COMPOSITOR=0 for no picom, HARNESS_SCREEN=WIDTHxHEIGHT
# (default 1600x900), HARNESS_LIMIT=seconds after which the test is stopped (default 120),
# HARNESS_TCP=1 for clients that reach Xvfb over TCP on localhost, HARNESS_SERVER=xorg-dummy
# for three monitors instead of Xvfb's one (tests/harness/xorg-dummy.sh: in root coordinates
# 1280x1024 at (0, 200), the primary 1920x1080 at (1280, 0), and 1024x768 at (3200, 500),
# the lowest). The common parts, and the pixel counts, are tests/harness/'s.
harness_lib=$(dirname "${BASH_SOURCE[0]}")/../../harness
source "$harness_lib/common.sh" x11
source "$harness_lib/display.sh"
source "$harness_lib/pixels.sh"
watchdog "${HARNESS_LIMIT:-120}"
start_display "${HARNESS_COMPOSITOR:-1}"

# start_tarnwell [ARGUMENTS...]: the program in the background; its process id goes into
# tarnwell_pid, its output into $harness_dir/tarnwell.log.
start_tarnwell() {
    "$TARNWELL" "$@" </dev/null >>"$harness_dir/tarnwell.log" 2>&1 &
    tarnwell_pid=$!
    harness_pids+=("$tarnwell_pid")  # ended before its X server
}

# The overlay's window: the one of class Tarnwell among the root's children.
overlay_windows() { xwininfo -root -children | grep -c '("tarnwell" "Tarnwell")' || true; }
overlay_id() { xwininfo -root -children | awk '/\("tarnwell" "Tarnwell"\)/ {print $1; exit}'; }
overlay_mapped() {
    local id
    id=$(overlay_id)
    [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'
}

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
