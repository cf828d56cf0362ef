# The window source on a real desktop: what it reports for real windows, and the same
# windows given to the driver as a script give the same world.
source "$(dirname "$0")/harness.sh"

window plain 200 150 500 300
plain=$window_id
window dock 0 860 1600 40 type=DOCK
dock=$window_id
window tool 800 100 300 200 type=UTILITY
tool=$window_id
window dialog 900 400 300 200 type=DIALOG "transient=$plain"
dialog=$window_id
window badtype 100 500 400 200 badtype
badtype=$window_id
window shadowed 700 550 400 250 undecorated "gtk=20,20,10,30"
shadowed=$window_id
window away 1100 150 300 200
away=$window_id
wmctrl -i -r "$away" -t 1
poll 5 bash -c "xprop -id $away _NET_WM_DESKTOP | grep -q '= 1'" || fail "the window did not go to desktop 2"
window hidden 1200 600 300 200
hidden=$window_id
xdotool windowminimize "$hidden"
# Properties the window manager did not write: a viewable window on another desktop, one on
# all desktops, frame extents of the wrong length and absurd ones.
window elsewhere 300 500 250 150 desktop=5
elsewhere=$window_id
window everywhere 600 250 250 150 desktop=0xFFFFFFFF
everywhere=$window_id
window shortframe 1000 650 250 150 frame=1,2,3
shortframe=$window_id
window hugeframe 1300 400 250 150 frame=0xFFFFFFFF,0xFFFFFFFF,0xFFFFFFFF,0xFFFFFFFF
hugeframe=$window_id
poll 5 bash -c "xprop -id $elsewhere _NET_WM_DESKTOP | grep -q '= 5$'" || fail "the window manager rewrote the desktop of $elsewhere"
poll 5 bash -c "xprop -id $hugeframe _NET_FRAME_EXTENTS | grep -q '= 4294967295, 4294967295'" || fail "the window manager rewrote the extents of $hugeframe"
# Client shadows that put a window's far edges at the low end of the 32-bit space, or its
# near edges at the high end: measured against the monitors without overflow.
for edges in low high; do
    window "edges$edges" 1300 700 200 100 undecorated
    read -r x y w h < <(xwininfo -id "$window_id" |
        awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} /^ *Width/ {w = $2} /^ *Height/ {h = $2}
             END {print x, y, w, h}')
    case $edges in
    low) extents="0,$((x + w + 2 ** 31)),0,$((y + h + 2 ** 31))" edgeslow=$window_id ;;
    high) extents="$((2 ** 31 - 1 - x)),0,$((2 ** 31 - 1 - y)),0" edgeshigh=$window_id ;;
    esac
    xprop -id "$window_id" -f _GTK_FRAME_EXTENTS 32c -set _GTK_FRAME_EXTENTS "$extents"
done
# Transient UI carries no snow and hides none: menus, combo lists, tooltips, notifications,
# drag icons, and Plasma's panel popups (typed so alone, with no standard type after it).
transients=()
for type in MENU DROPDOWN_MENU POPUP_MENU TOOLTIP NOTIFICATION COMBO DND _KDE_NET_WM_WINDOW_TYPE_APPLET_POPUP; do
    window "transient$type" 250 120 300 100 "type=$type"
    transients+=("$window_id")
done
sleep 0.5
# Windows that vanish between the list and the questions about them are skipped.
window_unlisted=1 window flicker 0 0 10 10 override flicker=3

"$X11_HELPERS/x11-scan-dump" "$harness_dir/seen.tarn" "$harness_dir/scan.dump" 300 || fail "the scan failed"
kill "$kept_pid"
cp "$harness_dir/seen.tarn" "$harness_dir/scan.dump" "$TEST_OUTPUT/"
"$TARNWELL_SIM" "$harness_dir/seen.tarn" >"$harness_dir/sim.dump" || fail "the driver refused the script"
diff "$harness_dir/scan.dump" "$harness_dir/sim.dump" || fail "the driver made another world of the same windows"

line() { grep "^window $(($1)) " "$harness_dir/seen.tarn"; }
ledges() { grep -c "^ledge window=$(($1)) " "$harness_dir/scan.dump" || true; }

# Every window is described, front to back; flags as the window manager set them up.
ours="$plain $dock $tool $dialog $badtype $shadowed $away $hidden $elsewhere $everywhere $shortframe $hugeframe $edgeslow $edgeshigh"
for id in $ours; do
    line "$id" >/dev/null || fail "window $id is missing from the scan"
done
line "$dock" | grep -q ' Shell_TrayWnd ' || fail "the dock is not a taskbar: $(line "$dock")"
line "$tool" | grep -q ' tool' || fail "the utility window is not a tool: $(line "$tool")"
line "$dialog" | grep -q ' tool' || fail "the transient dialog is not a tool: $(line "$dialog")"
line "$badtype" | grep -q ' tool' && fail "a window type of the wrong type counted: $(line "$badtype")"
line "$away" | grep -Eq ' (cloaked|hidden)' || fail "the window on desktop 2 is shown: $(line "$away")"
line "$hidden" | grep -q ' minimised' || fail "the minimised window is not: $(line "$hidden")"
line "$elsewhere" | grep -q ' cloaked' || fail "the viewable window on desktop 6 is not cloaked: $(line "$elsewhere")"
line "$elsewhere" | grep -q ' hidden' && fail "the window on desktop 6 was not viewable, the check proves nothing"
line "$everywhere" | grep -Eq ' (cloaked|hidden)' && fail "the window on all desktops is not shown: $(line "$everywhere")"
line "$hugeframe" | grep -q ' norect' || fail "absurd frame extents gave a rectangle: $(line "$hugeframe")"
read -r _ _ _ left top right bottom _ < <(line "$edgeslow")
[ "$right $bottom" = "-2147483648 -2147483648" ] || fail "the low edges are not where the extents put them: $(line "$edgeslow")"
read -r _ _ _ left top right bottom _ < <(line "$edgeshigh")
[ "$left $top" = "2147483647 2147483647" ] || fail "the high edges are not where the extents put them: $(line "$edgeshigh")"

# The frame the window manager draws counts; a client's own shadow does not.
read -r _ _ _ left top right bottom _ < <(line "$plain")
[ "$top" = "$(frame_top "$plain")" ] || fail "plain window's top $top, frame top $(frame_top "$plain")"
read -r _ _ _ left top right bottom _ < <(line "$shortframe")
client_top=$(xwininfo -id "$shortframe" | awk '/Absolute upper-left Y/ {print $4}')
[ "$top" = "$client_top" ] || fail "frame extents of three values counted: top $top, client top $client_top"
read -r _ _ _ left top right bottom _ < <(line "$shadowed")
client_top=$(xwininfo -id "$shadowed" | awk '/Absolute upper-left Y/ {print $4}')
[ "$top" = $((client_top + 10)) ] || fail "shadowed window's top $top, want $((client_top + 10))"
[ $((bottom - top)) = $((250 - 10 - 30)) ] || fail "shadowed window's height $((bottom - top)), want 210"

[ "$(ledges "$plain")" -ge 1 ] || fail "no ledge on the plain window"
[ "$(ledges "$badtype")" -ge 1 ] || fail "no ledge on the window with the bad type"
[ "$(ledges "$everywhere")" -ge 1 ] || fail "no ledge on the window on all desktops"
grep -q "^ledge window=$((dock)) .* taskbar=1 " "$harness_dir/scan.dump" || fail "no taskbar ledge on the dock"
for id in $tool $dialog $away $hidden $elsewhere $hugeframe $edgeslow $edgeshigh "${transients[@]}"; do
    [ "$(ledges "$id")" = 0 ] || fail "window $id has a ledge"
done
for id in "${transients[@]}"; do
    line "$id" | grep -q ' tool' || fail "transient UI is a window of its own: $(line "$id")"
done
[ "$(ledges "$plain")" = 1 ] || fail "transient UI over the plain window's edge cut it: $(grep "^ledge window=$((plain)) " "$harness_dir/scan.dump")"
log "scan and driver agree on $(grep -c '^window' "$harness_dir/seen.tarn") windows, $(grep -c '^ledge' "$harness_dir/scan.dump") ledges"

# A panel flush with the monitor's top carries no snow, and the rows it reserves there are
# not the monitor's usable area: every window on that monitor is given the panel's lower edge
# as its monitor's top, so a maximised window's snow lies across its title bar, below the panel.
window toppanel 0 0 1600 33 type=DOCK
toppanel=$window_id
xprop -id "$toppanel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL 0,0,33,0,0,0,0,0,0,1599,0,0
window maximised 300 200 500 300
maximised=$window_id
wmctrl -i -r "$maximised" -b add,maximized_vert,maximized_horz
poll 5 eval '[ "$(frame_top "$maximised")" = 33 ]' || fail "the window manager did not maximise under the panel: $(frame_top "$maximised")"
"$X11_HELPERS/x11-scan-dump" "$harness_dir/top.tarn" "$harness_dir/top.dump" 300 || fail "the second scan failed"
cp "$harness_dir/top.tarn" "$harness_dir/top.dump" "$TEST_OUTPUT/"
! grep -q "^ledge window=$((toppanel)) " "$harness_dir/top.dump" ||
    fail "the top panel carries snow: $(grep "^ledge window=$((toppanel)) " "$harness_dir/top.dump")"
for id in $maximised $plain $dock; do
    grep "^window $((id)) " "$harness_dir/top.tarn" | grep -q ' monitor=33$' ||
        fail "window $id is not given the top under the panel: $(grep "^window $((id)) " "$harness_dir/top.tarn")"
done
grep -q "^ledge window=$((maximised)) .* surface=$((33 + 29)) " "$harness_dir/top.dump" ||
    fail "the maximised window's snow is not across its title bar: $(grep "^ledge window=$((maximised)) " "$harness_dir/top.dump" | cut -c1-120)"

# A panel over the left half reserves the top of the monitor it lies on, not of the one beside
# it (two RandR monitors side by side on the one screen).
xprop -id "$toppanel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL 0,0,33,0,0,0,0,0,0,799,0,0
xrandr --setmonitor left 800/211x900/238+0+0 screen && xrandr --setmonitor right 800/211x900/238+800+0 none ||
    fail "no second monitor"
"$X11_HELPERS/x11-scan-dump" "$harness_dir/half.tarn" "$harness_dir/half.dump" || fail "the scan over two monitors failed"
cp "$harness_dir/half.tarn" "$TEST_OUTPUT/"
grep "^window $((plain)) " "$harness_dir/half.tarn" | grep -q ' monitor=33$' ||
    fail "the window under the half panel: $(grep "^window $((plain)) " "$harness_dir/half.tarn")"
grep "^window $((away)) " "$harness_dir/half.tarn" | grep -q ' monitor=0$' ||
    fail "the window on the monitor beside it: $(grep "^window $((away)) " "$harness_dir/half.tarn")"
xrandr --delmonitor left && xrandr --delmonitor right || fail "the monitors stayed"

# The list as any client may write it, the real windows on top of 60,000 made-up ids or of
# 60,000 copies of one of them: the scan asks about no more windows than the root has
# children, and sees each real window once. (The list may still name one of the flickering
# windows, gone by now, for as long as the window manager is behind.)
real=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
for under in 60000@0x7f000000 "60000*$plain"; do
    # shellcheck disable=SC2086
    "$X11_HELPERS/x11-rootprop" _NET_CLIENT_LIST_STACKING WINDOW "$under" $real || fail "could not write the list"
    "$X11_HELPERS/x11-scan-dump" "$harness_dir/long.tarn" "$harness_dir/long.dump" >"$harness_dir/long.out" ||
        fail "the scan failed under a list of $under"
    requests=$(sed -n 's/^requests=//p' "$harness_dir/long.out")
    children=$(xwininfo -root -children | grep -c '^ *0x')
    [ "$requests" -le $((20 * (children + 1))) ] ||
        fail "under a list of $under the scan sent $requests requests for $children windows"
    for id in $ours $toppanel $maximised; do
        [ "$(grep -c "^window $((id)) " "$harness_dir/long.tarn")" = 1 ] || fail "window $id not seen once under $under"
    done
done
log "under a list of 60,000 the scan sent $requests requests for $children windows"
