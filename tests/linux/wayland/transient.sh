#!/usr/bin/env bash
# Menus, combo lists and notifications above the snow, the snow above windows and docks:
# tarnwell itself on a headless sway (HARNESS_COMPOSITOR=sway) or KWin (=kwin), a GTK window
# beneath (transient_window.py) whose popup menu and combo list are held open in turn, a dock
# on the left edge too narrow to carry snow, and on sway a notification of mako's (on its
# overlay layer, as the README tells mako's users). Each popup's and the notification's
# pixels stay exactly as a shot without the snow shows them, shot after shot, while snow
# falls over the window and the dock.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=${HARNESS_COMPOSITOR:-sway} HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
width=${screen%x*} height=${screen#*x}
harness_kept+=("*.ppm")

# settled NAME: shots until two in a row are the same (what the compositor shows has stopped
# changing); the last is NAME.ppm.
settled() {
    local name=$1 same
    shot "$harness_dir/$name.ppm"
    same() {
        cp "$harness_dir/$name.ppm" "$harness_dir/$name-before.ppm"
        shot "$harness_dir/$name.ppm" &&
            [ "$(compare changed "$harness_dir/$name-before.ppm" "$harness_dir/$name.ppm" 0 0 "$width" "$height")" = "0 -" ]
    }
    poll 30 same || fail "the screen did not settle for $name"
}

shot "$harness_dir/empty.ppm"
# The dock: 40 x 400, centred on the left edge; sway stacks it on its bottom layer, as
# waybar's default is (the README says what a bar on the top layer does).
keep "$harness_dir/dock.log" env GDK_BACKEND=wayland NO_AT_BRIDGE=1 /usr/bin/python3 "$here/kwin_dock.py" left 40 400 bottom
docked() { shot "$harness_dir/docked.ppm" && dock_box=$(compare box "$harness_dir/empty.ppm" "$harness_dir/docked.ppm"); }
poll 30 docked || fail "the dock did not show: $(cat "$harness_dir/dock.log")"
settled docked
dock_box=$(compare box "$harness_dir/empty.ppm" "$harness_dir/docked.ppm")

mkfifo "$harness_dir/window.in"
keep_input=$harness_dir/window.in keep "$harness_dir/window.out" env GDK_BACKEND=wayland NO_AT_BRIDGE=1 \
    /usr/bin/python3 "$here/transient_window.py" beneath 2060a0
exec {window_in}<>"$harness_dir/window.in"
poll 30 grep -q ready "$harness_dir/window.out" || fail "the GTK window did not show: $(cat "$harness_dir/window.out")"
if [ "$compositor" = sway ]; then
    # GTK says it is shown before sway has mapped it: until then no window matches.
    poll 10 swaymsg '[title="^beneath$"] floating enable, resize set 600 400, move position 500 250' ||
        fail "sway did not take the GTK window"
else
    kwin_do "find('beneath').frameGeometry = {x: 500, y: 250, width: 600, height: 400};"
fi
# Its content, where it shows its colour: 600 x 400 wherever the compositor's frame puts it.
placed() {
    shot "$harness_dir/placed.ppm" && read -r cx cy cx1 cy1 < <(compare where "$harness_dir/placed.ppm" 2060a0) &&
        [ $((cx1 - cx)) = 600 ] && [ $((cy1 - cy)) = 400 ] && [ "$cx" -ge 500 ] && [ "$cy" -ge 250 ]
}
poll 30 placed || fail "the window is not where it was put: $(compare where "$harness_dir/placed.ppm" 2060a0)"
settled placed
placed || fail "the window moved on: $(compare where "$harness_dir/placed.ppm" 2060a0)"

# The pointer first enters the window away from what opens a popup; on sway the click focuses
# it too, and only a focused window's popups are drawn.
start_pointer 0 0 "$width" "$height"
click $((cx + 500)) $((cy + 100))
point_at $((cx + 590)) $((cy + 390))
poll 30 grep -q pointer "$harness_dir/window.out" || fail "the window got no pointer"
settled bare
[ "$(compare where "$harness_dir/bare.ppm" 2060a0)" = "$cx $cy $cx1 $cy1" ] ||
    fail "the window moved when clicked: $(compare where "$harness_dir/bare.ppm" 2060a0), not $cx $cy $cx1 $cy1"
window_box=$(compare box "$harness_dir/docked.ppm" "$harness_dir/bare.ppm")
log "the window at $window_box (content at $cx,$cy), the dock at $dock_box"

# untouched NAME REFERENCE X0 Y0 X1 Y1: with tarnwell running, shots until three show snow
# over the window (outside the box) and, all together, some over the dock; in every one the
# box is exactly as in REFERENCE, taken without the snow.
untouched() {
    local name=$1 reference=$2 box="$3 $4 $5 $6" snowy=0 on_dock=0 shots=0 changed first over dock
    local shot=$harness_dir/$name-snow.ppm up end
    read -r up _ </proc/uptime
    end=$((${up%.*} + 60))
    until [ "$snowy" -ge 3 ] && [ "$on_dock" -ge 20 ]; do
        read -r up _ </proc/uptime
        [ "${up%.*}" -lt "$end" ] || fail "too little snow fell in $shots shots: $snowy over the window, $on_dock pixels over the dock"
        shot "$shot"
        shots=$((shots + 1))
        read -r changed first < <(compare changed "$reference" "$shot" $box)
        if [ "$changed" != 0 ]; then
            cp "$shot" "$reference" "$TEST_OUTPUT/"
            fail "snow over the $name: $changed of its pixels changed in shot $shots, the first at $first"
        fi
        # shellcheck disable=SC2086 # the boxes are four numbers each
        read -r over _ < <(compare changed "$reference" "$shot" $window_box $box)
        # shellcheck disable=SC2086
        read -r dock _ < <(compare changed "$reference" "$shot" $dock_box)
        [ "$over" -ge 20 ] && snowy=$((snowy + 1))
        on_dock=$((on_dock + dock))
    done
    cp "$shot" "$TEST_OUTPUT/"
    log "the $name at $box untouched in $shots shots, while snow fell over the window (last: $over pixels) and the dock ($on_dock pixels in all)"
}

# with_snow NAME BOX...: tarnwell runs while untouched checks the box, then ends.
with_snow() {
    start_tarnwell
    poll 30 instance_running || fail "tarnwell did not start: $(cat "$harness_dir/tarnwell.out")"
    untouched "$@"
    kill -TERM "$tarnwell_pid"
    expect_exit 0 "SIGTERM"
}

# held NAME X Y: clicks there, then points at the window's bottom right corner (no row of the
# popup is lit under the pointer, nor lit later when the compositor sends the pointer there
# again), and waits until what opens has settled: NAME.ppm, its box in held_box: the white of
# its rows within its surface (the surface has clear margins, and its border and corners blend
# with what lies beneath; a lit row at the edge may fall outside). closed NAME:
# the popup is asked to close; once it has, what shows then is bare.ppm (a combo box shows
# that it was used).
held() {
    local popups
    popups=$(grep -c '^popup' "$harness_dir/window.out" || true)
    click "$2" "$3"
    point_at $((cx + 590)) $((cy + 390))
    poll 30 eval '[ "$(grep -c "^popup" "$harness_dir/window.out")" -gt "$popups" ]' || fail "the $1 did not open"
    read -r _ bx0 by0 bx1 by1 < <(grep '^popup' "$harness_dir/window.out" | tail -n 1)
    bx0=$((cx + bx0)) by0=$((cy + by0)) bx1=$((bx0 + bx1)) by1=$((by0 + by1))
    local surface="$bx0 $by0 $bx1 $by1"
    # shellcheck disable=SC2086 # the box is four numbers
    opened() { shot "$harness_dir/$1.ppm" && compare box "$harness_dir/bare.ppm" "$harness_dir/$1.ppm" $surface; }
    poll 30 opened "$1" || fail "the $1 does not show in its surface at $surface"
    settled "$1"
    # shellcheck disable=SC2086
    read -r bx0 by0 bx1 by1 < <(compare where "$harness_dir/$1.ppm" ffffff $surface)
    held_box="$bx0 $by0 $bx1 $by1"
    [ $((bx1 - bx0)) -ge 100 ] && [ $((by1 - by0)) -ge 100 ] || fail "the $1's rows are not where it opened: $held_box in $surface"
}
closed() {
    echo close >&"$window_in"
    gone() {
        local changed
        shot "$harness_dir/bare.ppm" &&
            read -r changed _ < <(compare changed "$harness_dir/$1.ppm" "$harness_dir/bare.ppm" $held_box) &&
            [ "$changed" -gt $(((bx1 - bx0) * (by1 - by0) / 2)) ]
    }
    poll 30 gone "$1" || fail "the $1 did not close"
    settled bare
}

# The popup menu opens at 300,40 in the window, the combo list over the combo box at 40,320.
held menu $((cx + 100)) $((cy + 100))
# shellcheck disable=SC2086 # the box is four numbers
with_snow menu "$harness_dir/menu.ppm" $held_box
closed menu
held combo $((cx + 130)) $((cy + 340))
# shellcheck disable=SC2086
with_snow combo "$harness_dir/combo.ppm" $held_box
closed combo

if [ "$compositor" = sway ]; then
    # mako makes its surface when a notification comes, after the program's: on the top layer,
    # its default, sway draws that under the snow, on the overlay layer above it.
    mkdir -p "$work_dir/mako"
    printf 'layer=overlay\ndefault-timeout=0\nanchor=top-right\n' >"$work_dir/mako/config"
    keep "$harness_dir/mako.log" mako --config "$work_dir/mako/config"
    notify() {
        as_user busctl --user call org.freedesktop.Notifications /org/freedesktop/Notifications \
            org.freedesktop.Notifications Notify susssasa{sv}i test 0 "" "Snow tonight" "Over the whole desktop" 0 0 0 |
            awk '{print $2}'
    }
    poll 30 as_user busctl --user status org.freedesktop.Notifications || fail "mako did not start: $(cat "$harness_dir/mako.log")"
    id=$(notify)
    shown_note() { shot "$harness_dir/note.ppm" && compare box "$harness_dir/bare.ppm" "$harness_dir/note.ppm"; }
    poll 30 shown_note || fail "mako showed no notification"
    settled note
    held_box=$(compare box "$harness_dir/bare.ppm" "$harness_dir/note.ppm")
    read -r nx0 ny0 nx1 ny1 <<<"$held_box"
    bx0=$nx0 by0=$ny0 bx1=$nx1 by1=$ny1
    as_user busctl --user call org.freedesktop.Notifications /org/freedesktop/Notifications \
        org.freedesktop.Notifications CloseNotification u "$id"
    closed note
    start_tarnwell
    poll 30 instance_running || fail "tarnwell did not start: $(cat "$harness_dir/tarnwell.out")"
    notify >/dev/null
    # Shown again once most of its box has changed, far more than flakes change.
    again() {
        local changed
        shot "$harness_dir/again.ppm" &&
            read -r changed _ < <(compare changed "$harness_dir/bare.ppm" "$harness_dir/again.ppm" "$nx0" "$ny0" "$nx1" "$ny1") &&
            [ "$changed" -gt $(((nx1 - nx0) * (ny1 - ny0) / 2)) ]
    }
    poll 30 again || fail "the notification did not come again"
    untouched notification "$harness_dir/note.ppm" "$nx0" "$ny0" "$nx1" "$ny1"
fi
log "PASS"
