# Sourced by each Wayland overlay test script. Gives the test its own headless sway (pixman,
# no input devices) on a solid background, run as an unprivileged user made for the tests when
# this runs as root (sway refuses root), with a private runtime folder; the test's own Wayland
# programs run as that user too. With HARNESS_COMPOSITOR=kwin it is a headless KWin instead
# (kwin.sh), run as this user, and its screenshots. Everything started ends when the script
# ends, however it ends.
#
# From ctest: WAYLAND_HELPERS (the directory of wayland-host, -testwin, -pointer), TEST_OUTPUT
# (a directory kept for screenshots and logs). Set before sourcing: HARNESS_SCREEN=WxH (default
# 1600x900; on KWin each output's size), HARNESS_KWIN_OUTPUTS (KWin's outputs side by side,
# default 1), KWIN_COMPOSE (O2 by default; Q, QPainter, for cost runs has no screenshots),
# HARNESS_LIMIT=seconds after which the test is stopped (default 120).
compositor=${HARNESS_COMPOSITOR:-sway}
[ "$compositor" = kwin ] && source "$(dirname "${BASH_SOURCE[0]}")/kwin.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/common.sh" wayland
chmod 755 "$harness_dir"
harness_kept+=("*.out" "*.ppm")
background=3f3f3f
watchdog "${HARNESS_LIMIT:-120}"

# The user the compositor and its clients run as.
harness_user=$(id -un)
if [ "$(id -u)" -eq 0 ] && [ "$compositor" = sway ]; then
    source "$(dirname "${BASH_SOURCE[0]}")/sway_user.sh"
    make_sway_user
    harness_user=$sway_user
fi
run_dir=$harness_dir/run    # XDG_RUNTIME_DIR, the sockets
work_dir=$harness_dir/work  # the user's home, and what its programs write
mkdir -m 700 "$run_dir"
mkdir -m 755 "$work_dir"
chown "$harness_user:" "$run_dir" "$work_dir"
# The programs are copied where that user can read them, wherever the build lies.
bin_dir=$harness_dir/bin
mkdir -m 755 "$bin_dir"
cp "$WAYLAND_HELPERS"/wayland-host "$WAYLAND_HELPERS"/wayland-testwin "$WAYLAND_HELPERS"/wayland-pointer "$bin_dir"/

# The prefix that runs a command as the test user, in the compositor's environment, dying
# with this shell (the death signal is set after the user change, which would clear it); keep
# starts its helpers so. An empty SWAYSOCK is a path to sway, which then cannot make its
# socket: only set ones.
keep_prefix() {
    prefix=()
    [ "$harness_user" != "$(id -un)" ] && prefix=(setpriv --reuid="$harness_user" --regid="$harness_user" --init-groups --)
    prefix+=(setpriv --pdeathsig KILL env -i HOME="$work_dir" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run_dir")
    [ -n "${WAYLAND_DISPLAY:-}" ] && prefix+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
    [ -n "${SWAYSOCK:-}" ] && prefix+=(SWAYSOCK="$SWAYSOCK")
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && prefix+=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    return 0
}
as_user() {
    keep_prefix
    "${prefix[@]}" "$@"
}

screen=${HARNESS_SCREEN:-1600x900}
# start_sway NAME OUTPUTS ENVIRONMENT...: a sway (pixman, no input devices) whose backend the
# environment chooses, its outputs configured by the lines OUTPUTS, on the background; its
# log NAME.log; WAYLAND_DISPLAY and SWAYSOCK become its sockets, compositor_pid its id.
start_sway() {
    local name=$1 outputs=$2 before
    shift 2
    cat >"$work_dir/$name.conf" <<CONF
xwayland disable
$outputs
output * bg #$background solid_color
default_border normal 2
focus_follows_mouse no
CONF
    before=$(ls "$run_dir")
    keep "$harness_dir/$name.log" env "$@" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work_dir/$name.conf"
    compositor_pid=$kept_pid
    poll 20 new_sockets "$before" || fail "$name did not start: $(tail -n 5 "$harness_dir/$name.log")"
    export WAYLAND_DISPLAY SWAYSOCK
    WAYLAND_DISPLAY=$(new_sockets "$before" | grep '^wayland-[0-9]*$')
    SWAYSOCK=$run_dir/$(new_sockets "$before" | grep '^sway-ipc\..*\.sock$')
}
# The Wayland and IPC sockets in the runtime folder that are not in the list BEFORE; 1 until
# there is one of each.
new_sockets() {
    local made
    made=$(ls "$run_dir" | grep -vxF "$1" | grep -E '^wayland-[0-9]+$|^sway-ipc\..*\.sock$') || return 1
    [ "$(wc -l <<<"$made")" -eq 2 ] && echo "$made"
}
swaymsg() { as_user swaymsg "$@"; }

# shot FILE [OUTPUT]: a screenshot of every output (or of one) as a binary PPM.
# shots N PREFIX: N shots of every output, at most one each 0.2 s, into PREFIX-1.ppm ...,
# the boot-clock second of each in PREFIX.times; taken by one process, at the compositor's pace.
if [ "$compositor" = kwin ]; then
    # KWin's desktop without a shell is black; its screenshots need the OpenGL compositor.
    background=000000
    export KWIN_COMPOSE=${KWIN_COMPOSE:-O2}
    start_kwin "${screen%x*}" "${screen#*x}" --output-count "${HARNESS_KWIN_OUTPUTS:-1}"
    compositor_pid=$kwin_pid
    shot() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/kwin_shot.py" "$@"; }
    shots() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/kwin_shot.py" --burst "$@"; }
else
    unset WAYLAND_DISPLAY SWAYSOCK DISPLAY
    start_sway sway "output HEADLESS-1 resolution $screen position 0 0" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1
    # grim can be refused a capture for a moment while sway is starting or starved; a shot
    # waits for one (and fails as before when none comes).
    grab() { as_user grim -t ppm "$@" "$work_dir/shot.ppm" 2>>"$harness_dir/grim.log"; }
    shot() {
        local file=$1
        shift
        poll 10 grab ${1:+-o "$1"} || grab ${1:+-o "$1"} || return
        cp "$work_dir/shot.ppm" "$file"
    }
    shots() {
        # shellcheck disable=SC2016
        as_user bash -c ': >"$2/burst.times"
        for i in $(seq "$1"); do
            read -r at _ </proc/uptime
            grim -t ppm "$2/burst-$i.ppm" || exit 1
            echo "$at" >>"$2/burst.times"
            sleep "$(awk -v at="$at" "{ left = at + 0.2 - \$1; print (left > 0 ? left : 0) }" /proc/uptime)"
        done' shots "$1" "$work_dir" || return 1
        for i in $(seq "$1"); do mv "$work_dir/burst-$i.ppm" "$2-$i.ppm"; done
        mv "$work_dir/burst.times" "$2.times"
    }
fi

# start_nested_sway OUTPUTS: a sway inside this one (its Wayland backend: outputs WL-1 and WL-2,
# each a window of the outer sway, configured by the lines OUTPUTS), on which the test's
# programs and shots then run; outer_swaymsg talks to the outer one. Closing an output's
# window unplugs that output, which headless sway cannot do.
start_nested_sway() {
    outer_swaysock=$SWAYSOCK
    SWAYSOCK=
    start_sway nested "$1" WLR_BACKENDS=wayland WLR_WL_OUTPUTS=2
    poll 20 background_shown || fail "the nested sway did not draw its background"
}
outer_swaymsg() { SWAYSOCK=$outer_swaysock as_user swaymsg "$@"; }

# start_host ARGUMENTS...: the overlay's test host (wayland_host.cpp); host_pid, host.out.
start_host() {
    keep "$harness_dir/host.out" "$bin_dir/wayland-host" "$@"
    host_pid=$kept_pid
}
host_said() { grep -q "$1" "$harness_dir/host.out"; }

# window NAME RRGGBB: a test window (testwin.cpp); waits until it shows. Its output (the
# buttons it got) is in window-NAME.out.
window() {
    keep "$harness_dir/window-$1.out" "$bin_dir/wayland-testwin" "$1" "$2"
    poll 10 grep -q ready "$harness_dir/window-$1.out" || fail "window $1 did not appear"
}

# compare ...: the pictures' checks (compare.py).
compare() { python3 "$(dirname "${BASH_SOURCE[0]}")/compare.py" "$@"; }

# The background shows once swaybg has drawn it (KWin: once KWin takes screenshots).
background_shown() { shot "$harness_dir/start.ppm" && [ "$(compare colour "$harness_dir/start.ppm" 0 0)" = "$background" ]; }
if [ "$compositor" = sway ] || [ "$KWIN_COMPOSE" != Q ]; then
    poll 20 background_shown || fail "$compositor did not draw its background"
fi

# dump_canvas: asks the host for its canvas (once every surface has committed it) and waits
# for it; the dump is $work_dir/canvas.dump, the counts line in dumped_line.
dumps=0
dump_canvas() {
    kill -USR1 "$host_pid"
    dumps=$((dumps + 1))
    poll 10 host_said "^dumped $dumps " || fail "the host did not dump its canvas"
    dumped_line=$(grep "^dumped $dumps " "$harness_dir/host.out")
}

# shown OUTPUT REFERENCE X Y W H [SCALE]: whether a fresh dump and a shot of the output (or of
# every output: "all") agree: the shot is the canvas rectangle composited over the reference,
# and snow is drawn. shows_dump ...: the same against the dump there is.
shown() {
    dump_canvas
    shows_dump "$@"
}
shows_dump() {
    local output=$1
    [ "$output" = all ] && output=
    shot "$harness_dir/$1.ppm" ${output:+"$output"} || return 1
    compare shown "$work_dir/canvas.dump" "$harness_dir/$1.ppm" "$2" --part "$3" "$4" "$5" "$6" --scale "${7:-1}" \
        >>"$harness_dir/compare.log"
}
# expect_shown ...: the same, polled: the compositor shows a commit a frame later.
expect_shown() {
    poll 20 shown "$@" || fail "output $1 does not show the canvas: $(tail -n 1 "$harness_dir/compare.log")"
    log "output $1 shows the canvas: $(tail -n 1 "$harness_dir/compare.log")"
}

# start_pointer LEFT TOP WIDTH HEIGHT: a virtual pointer over that layout box (pointer.cpp);
# click X Y sends it a click, point_at X Y only moves it there. Windows' "pointer" lines show
# when they can take one.
start_pointer() {
    mkfifo "$harness_dir/pointer.in"
    keep_input=$harness_dir/pointer.in keep "$harness_dir/pointer.out" "$bin_dir/wayland-pointer" "$@"
    exec {pointer_in}<>"$harness_dir/pointer.in"  # held open: the pointer reads until the test ends
    poll 10 grep -q ready "$harness_dir/pointer.out" || fail "no virtual pointer: $(cat "$harness_dir/pointer.out")"
}
click() { echo "click $1 $2" >&"$pointer_in"; }
point_at() { echo "move $1 $2" >&"$pointer_in"; }

# expect_click_through NAME X Y W H LAYOUT...: a click on a snow pixel of the last dump over
# window NAME (at X,Y, W x H) reaches the window there, give or take a pixel; the pointer
# covers the layout box LAYOUT (left, top, width, height).
expect_click_through() {
    local name=$1 wx=$2 wy=$3 ww=$4 wh=$5 sx sy bx by
    shift 5
    read -r sx sy < <(compare snow "$work_dir/canvas.dump" "$wx" "$wy" $((wx + ww)) $((wy + wh))) ||
        fail "no snow over the window"
    start_pointer "$@"
    poll 10 grep -q '^pointer' "$harness_dir/window-$name.out" || fail "the window got no pointer"
    log "clicking snow at $sx,$sy"
    click "$sx" "$sy"
    poll 10 grep -q '^button' "$harness_dir/window-$name.out" || fail "the click did not reach the window"
    read -r _ bx by < <(grep '^button' "$harness_dir/window-$name.out")
    [ $((bx - (sx - wx))) -ge -1 ] && [ $((bx - (sx - wx))) -le 1 ] && [ $((by - (sy - wy))) -ge -1 ] &&
        [ $((by - (sy - wy))) -le 1 ] || fail "the window got the click at $bx,$by, not at $((sx - wx)),$((sy - wy))"
    log "the window beneath got the click at $bx,$by"
}
