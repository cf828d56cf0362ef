# A click on settled snow goes through the overlay to the window beneath the snow, which
# comes to the front; the overlay never becomes the foreground window.
HARNESS_COMPOSITOR=1
source "$(dirname "$0")/../harness.sh"

notepad="$WINEPREFIX/drive_c/windows/system32/notepad.exe"
other_notepad() { [ -n "$(wintest find Notepad)" ] && [ "$(wintest find Notepad)" != "${back:-}" ]; }

# The back window's text area lies right above the front window's top edge, under its snow.
start first "$notepad"
poll 20 other_notepad || fail "the first notepad did not start"
back=$(wintest find Notepad)
wintest move "hwnd:$back" 200 150 1200 650 || fail "the first notepad could not be placed"
start second "$notepad"
poll 20 other_notepad || fail "the second notepad did not start"
front=$(wintest find Notepad)
wintest move "hwnd:$front" 400 300 700 400 || fail "the second notepad could not be placed"
sleep 0.5
[ "$(wintest foreground)" = "$front Notepad" ] || fail "the front notepad is not in the foreground"

start snow "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
shot="$TEST_OUTPUT/snow-on-two.png"

# A point inside the snow on the front window's edge: settled snow (0xEAC8DBEA) over the
# back window's white (#DDF0FF), two rows above the snow line at y 300, in a column at
# least 4 deep. Snow piles up frame by frame, the plough clears the edge now and then, and
# some shots show a frame's flakes black: shots until one shows such a column.
deep_column() {
    screenshot "$shot"
    column=$(convert "$shot" -crop 700x4+400+296 +repage txt:- |
        awk -F'[,: ]+' '/#DDF0FF/ && ++rows[$1] == 4 && !found { print $1; found = 1 }')
    [ -n "$column" ]
}
poll 30 deep_column || fail "no column of snow 4 pixels deep on the front window's edge"
x=$((400 + column))
log "clicking snow at $x 298 (colour $(colour "$shot" "$x" 298))"
xdotool mousemove "$x" 298
sleep 0.3
xdotool click 1
went_to_back() { [ "$(wintest foreground)" = "$back Notepad" ]; }
poll 5 went_to_back || fail "the click on the snow did not reach the window beneath: the foreground is $(wintest foreground)"
log "passed"
