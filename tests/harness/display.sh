# Sourced after common.sh by the harnesses of the X tests: the test's own X display with
# openbox and picom, and its screenshots.
#
# start_display COMPOSITOR: an X server (Xvfb, or Xorg's dummy driver for three monitors
# with HARNESS_SERVER=xorg-dummy: xorg-dummy.sh), its id in server_pid, then openbox, then
# picom when COMPOSITOR is 1. Read from the test: HARNESS_SCREEN=WIDTHxHEIGHT (Xvfb's size,
# default 1600x900), HARNESS_TCP=1 for clients that reach Xvfb over TCP on localhost.
display_dir=$(dirname "${BASH_SOURCE[0]}")

start_display() {
    # A session that says it is Wayland would steer the program away from this display.
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE XAUTHORITY
    if [ "${HARNESS_SERVER:-xvfb}" = xorg-dummy ]; then
        source "$display_dir/xorg-dummy.sh"
        xorg_dummy_start "$harness_dir" || fail "Xorg with three dummy monitors did not start: $(tail -n 5 "$harness_dir/xorg.out")"
        server_pid=$xorg_dummy_pid
        harness_pids+=("$server_pid")
    else
        start_xvfb "${HARNESS_SCREEN:-1600x900}"
    fi
    if [ "${HARNESS_TCP:-0}" = 1 ]; then
        xhost +localhost >/dev/null || fail "TCP clients were not let in"
        DISPLAY="localhost$DISPLAY"
    fi

    keep "$harness_dir/openbox.log" openbox --sm-disable
    poll 20 window_manager_ready || fail "openbox did not start"
    [ "$1" = 1 ] && start_compositor
    return 0
}
# start_xvfb WIDTHxHEIGHT: Xvfb on a display of its own, which DISPLAY names; its id in
# server_pid. HARNESS_TCP=1 lets it listen on TCP too.
start_xvfb() {
    local display_fd listen=-nolisten
    exec {display_fd}>"$harness_dir/display"
    [ "${HARNESS_TCP:-0}" = 1 ] && listen=-listen
    keep "$harness_dir/xvfb.log" Xvfb -displayfd "$display_fd" -screen 0 "${1}x24" "$listen" tcp -noreset
    server_pid=$kept_pid
    exec {display_fd}>&-
    poll 20 test -s "$harness_dir/display" || fail "the X server (Xvfb) did not start: $(tail -n 5 "$harness_dir/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$harness_dir/display")"
}
window_manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# start_compositor / stop_compositor: picom, its id in compositor_pid.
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

# screenshot FILE: the root window as a PNG, translucent windows blended as shown.
screenshot() { import -window root "$1"; }
