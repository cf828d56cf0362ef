# Sourced by each Wine test script. Gives the test its own X display (Xvfb) with openbox,
# picom when asked, and a private Wine prefix; everything it started ends when the script
# ends, however it ends.
#
# From ctest: WINE_TEMPLATE, WINTEST_EXE, TARNWELL_EXE, TEST_OUTPUT (a directory kept for
# screenshots and logs), OVERLAY_CLASS (the overlay's window class, from
# windows/window_class.h); SETUP_EXE when the setup program is built.
# Set before sourcing: HARNESS_COMPOSITOR=1 for picom, HARNESS_SCREEN=WIDTHxHEIGHT
# (default 1600x900), HARNESS_SERVER=xorg-dummy for three monitors instead of Xvfb's one
# (xorg-dummy.sh), HARNESS_LIMIT=seconds after which the test is stopped (default 150).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/prefix.sh"
overlayClass=${OVERLAY_CLASS:?OVERLAY_CLASS is not set: run the test through ctest}

harness_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-wine.XXXXXX")
harness_pids=()   # watchdog, display, window manager, compositor: killed in reverse order
mkdir -p "$TEST_OUTPUT"

log() { echo "[$(date +%T)] $*" >&2; }
# A command that fails outside a test of its result ends the script (set -e): say which.
set -E
trap 'log "FAIL: exit $? from: $BASH_COMMAND (${BASH_SOURCE[0]##*/} line $LINENO)"' ERR
fail() {
    log "FAIL: $*"
    exit 1
}

harness_cleanup() {
    local code=$?
    set +e
    trap - ERR
    # Where each thread of the prefix's programs was when the test failed: a hung program
    # shows what it waits for.
    [ "$code" -eq 0 ] || [ -z "${WINEPREFIX:-}" ] \
        || printf 'bt all\nquit\n' | timeout 15 winedbg >"$harness_dir/backtraces.log" 2>&1
    end_prefix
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

# Starts a helper that dies with this shell even if the shell is killed outright.
keep() {
    local logfile=$1
    shift
    setpriv --pdeathsig KILL "$@" </dev/null >"$logfile" 2>&1 &
    harness_pids+=($!)
}

# The watchdog ends the test (and so runs the clean-up) before ctest would kill it, and says
# what the test was stuck in; its sleep dies with it. The shell acts on the signal only when
# its command in hand returns, and a command substitution returns only when every program
# writing into it has ended, so everything below the shell (a hung driver, say) is ended too.
setpriv --pdeathsig KILL bash -c 'setpriv --pdeathsig KILL sleep "$1" || exit
    below() { local child; for child in $(ps -o pid= --ppid "$1"); do [ "$child" = $$ ] || { echo "$child"; below "$child"; }; done; }
    stuck=$(below "$2")
    echo "[$(date +%T)] FAIL: the test still ran after $1 s, in:" >&2
    [ -z "$stuck" ] || ps -o pid=,etimes=,args= -p "$(echo $stuck)" >&2
    kill -TERM "$2" $stuck 2>/dev/null' watchdog "${HARNESS_LIMIT:-150}" $$ </dev/null >&2 &
harness_pids+=($!)

unset WAYLAND_DISPLAY XAUTHORITY
if [ "${HARNESS_SERVER:-xvfb}" = xorg-dummy ]; then
    source "$(dirname "${BASH_SOURCE[0]}")/xorg-dummy.sh"
    xorg_dummy_start "$harness_dir" || fail "Xorg with three dummy monitors did not start: $(tail -n 5 "$harness_dir/xorg.out")"
    harness_pids+=("$xorg_dummy_pid")
else
    exec {display_fd}>"$harness_dir/display"
    keep "$harness_dir/xvfb.log" Xvfb -displayfd "$display_fd" -screen 0 "${HARNESS_SCREEN:-1600x900}x24" \
        -nolisten tcp -noreset
    exec {display_fd}>&-
    poll 20 test -s "$harness_dir/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$harness_dir/display")"
fi

keep "$harness_dir/openbox.log" openbox --sm-disable
window_manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
poll 20 window_manager_ready || fail "openbox did not start"

if [ "${HARNESS_COMPOSITOR:-0}" = 1 ]; then
    keep "$harness_dir/picom.log" picom --backend xrender --config /dev/null
    compositor_ready() { xwininfo -root -children | grep -q '"picom"'; }
    poll 20 compositor_ready || fail "picom did not start"
fi

make_prefix "$harness_dir"
# One server for the whole test keeps each later start fast; should the clean-up never run,
# it still ends half a minute after its last program.
timeout 20 wineserver -p30 >/dev/null 2>&1 </dev/null

# wintest ARGUMENTS...: the test driver; its exit code is the command's.
wintest() { wine "$WINTEST_EXE" "$@" </dev/null; }

# menu_choose ID: in the overlay's open popup menu, chooses the item of that command id. Its
# place is found in the menu as read once for the test (menuprobe is slow; the rows keep their
# places), and reached by Down presses, which pass the separator by.
menu_items=""
menu_choose() {
    wintest menu-wait 5000 || return 1
    [ -n "$menu_items" ] || menu_items=$(wintest menu-items 5000 "$overlayClass") || return 1
    local downs
    downs=$(awk -v id="$1" '$1 != "separator" { n++ } $1 == id { print n; exit }' <<<"$menu_items")
    [ -n "$downs" ] && wintest menu-choose 5000 "$downs"
}

# start NAME EXE [ARGUMENTS...]: runs a Windows program in the background; its process id
# (of the wine launcher, whose exit code is the program's) goes into the variable NAME.
start() {
    local name=$1 exe=$2
    shift 2
    wine "$exe" "$@" </dev/null >>"$harness_dir/$(basename "$exe" .exe).log" 2>&1 &
    printf -v "$name" '%s' "$!"
}

# finished PID SECONDS: waits for a program begun with start and puts its exit code into
# exit_code; fails if it still runs after the time. Not in a subshell: only this shell can
# collect its children.
finished() {
    local pid=$1
    poll "$2" eval "! kill -0 $pid" || return 1
    exit_code=0
    wait "$pid" || exit_code=$?
}

# screenshot FILE: the root window as a PNG, translucent windows blended as shown.
screenshot() { import -window root "$1"; }
