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
for id in $plain $dock $tool $dialog $badtype $shadowed $away $hidden $elsewhere $everywhere $shortframe $hugeframe; do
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
for id in $tool $dialog $away $hidden $elsewhere $hugeframe; do
    [ "$(ledges "$id")" = 0 ] || fail "window $id has a ledge"
done
log "scan and driver agree on $(grep -c '^window' "$harness_dir/seen.tarn") windows, $(grep -c '^ledge' "$harness_dir/scan.dump") ledges"
