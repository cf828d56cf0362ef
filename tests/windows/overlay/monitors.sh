# Three monitors on the real API (xorg-dummy.sh): the overlay covers the whole virtual
# screen, snow settles on a window on the monitor left of the primary one (negative x), a
# window maximised on the lower right monitor gets its snow line 29 pixels below that
# monitor's top, and switching a monitor off and on rebuilds the canvas for each new screen.
HARNESS_SERVER=xorg-dummy
HARNESS_COMPOSITOR=1
source "$(dirname "$0")/../harness.sh"

# Wine asks the window manager to stretch a window over all monitors, which openbox cannot.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null

screen_is() { [ "$(wintest screen)" = "$1" ]; }
poll 10 screen_is "-1280 0 4224 1268" || fail "Wine sees the virtual screen as $(wintest screen)"
rect() { wintest info "$1" | sed -n 's/^rect=//p'; }
rect_is() { [ "$(rect "$1")" = "$2" ]; }

# Two notepads: one on the left monitor, one maximised on the right monitor (top 500).
start left_editor "$WINEPREFIX/drive_c/windows/system32/notepad.exe"
wintest wait-window 20000 Notepad || fail "the first notepad did not start"
left=$(wintest find Notepad)
wintest move "hwnd:$left" -1000 400 700 400 || fail "the first notepad could not be placed"
poll 10 rect_is "hwnd:$left" "-1000 400 -300 800" || fail "the first notepad is at $(rect "hwnd:$left")"
start right_editor "$WINEPREFIX/drive_c/windows/system32/notepad.exe"
second() { [ -n "$(wintest find Notepad)" ] && [ "$(wintest find Notepad)" != "$left" ]; }
poll 20 second || fail "the second notepad did not start"
right=$(wintest find Notepad)
wintest move "hwnd:$right" 2100 700 600 300 || fail "the second notepad could not be placed"
wintest post "hwnd:$right" 0x112 0xF030 || fail "the second notepad could not be maximised"  # SC_MAXIMIZE
on_right() { read -r l t r b <<<"$(rect "hwnd:$right")" && [ "$l" -le 1920 ] && [ "$t" -le 500 ] && [ "$r" -ge 2944 ]; }
poll 10 on_right || fail "the second notepad is not maximised on the right monitor: $(rect "hwnd:$right")"
log "maximised on the right monitor: $(rect "hwnd:$right")"
sleep 0.5
before="$harness_dir/before.png"
screenshot "$before"

start snow "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" >/dev/null || fail "the overlay window did not appear"
poll 10 rect_is "$overlayClass" "-1280 0 2944 1268" || fail "the overlay covers $(rect "$overlayClass"), not all three monitors"
shot="$TEST_OUTPUT/three-monitors.png"
# Shot coordinates are screen coordinates + (1280, 0).
snow_lies() {
    screenshot "$shot"
    left_edge=$(changed "$before" "$shot" 700x12+280+388)   # above the left notepad's top edge
    left_sky=$(changed "$before" "$shot" 700x12+280+300)
    right_line=$(changed "$before" "$shot" 900x12+3250+517)  # above 529, the right monitor's top + 29
    right_top=$(changed "$before" "$shot" 900x12+3250+500)   # the monitor's first rows, above the title
    log "changed pixels: left edge $left_edge, left sky $left_sky, right snow line $right_line, right top $right_top"
    [ "$left_edge" -ge 500 ] && [ "$left_edge" -ge $((10 * left_sky + 100)) ] \
        && [ "$right_line" -ge 500 ] && [ "$right_line" -ge $((4 * right_top + 100)) ]
}
# Snow piles up frame by frame, and frames come further apart on a busy machine: look again
# until it lies, or half a minute has passed.
for attempt in $(seq 8); do
    sleep 4
    ! snow_lies || break
done
[ "$left_edge" -ge 500 ] || fail "little snow on the left monitor's notepad: $left_edge pixels"
[ "$left_edge" -ge $((10 * left_sky + 100)) ] || fail "the left notepad's edge ($left_edge) is hardly snowier than the sky ($left_sky)"
[ "$right_line" -ge 500 ] || fail "little snow 29 pixels below the right monitor's top: $right_line pixels"
[ "$right_line" -ge $((4 * right_top + 100)) ] || fail "the snow lies at the right monitor's top ($right_top), not 29 pixels below it ($right_line)"

# display_change X Y W H: Wine follows the X server but sends no WM_DISPLAYCHANGE, so the
# test posts it as Windows would (bits per pixel, width | height << 16).
display_change() {
    poll 10 screen_is "$1 $2 $3 $4" || fail "Wine sees the virtual screen as $(wintest screen), not $1 $2 $3 $4"
    wintest post "$overlayClass" 0x7E 32 $((($4 << 16) | $3)) || fail "WM_DISPLAYCHANGE could not be posted"
    poll 10 rect_is "$overlayClass" "$1 $2 $(($1 + $3)) $(($2 + $4))" \
        || fail "after the change to $3x$4 the overlay covers $(rect "$overlayClass")"
}
xorg_dummy_output right off || fail "the right monitor could not be switched off"
display_change -1280 0 3200 1224
xorg_dummy_output right on || fail "the right monitor could not be switched on again"
display_change -1280 0 4224 1268
# The new world starts with an empty sky: the first flakes take seconds to fall that far.
again="$TEST_OUTPUT/right-monitor-again.png"
flakes_fall() {
    screenshot "$again"
    flakes=$(changed "$before" "$again" 1000x300+3210+560)
    [ "$flakes" -ge 20 ]
}
for attempt in $(seq 10); do
    sleep 3
    ! flakes_fall || break
done
log "flakes over the right monitor after it came back: $flakes pixels"
[ "$flakes" -ge 20 ] || fail "no snow falls on the right monitor after it came back: $flakes pixels"
kill -0 "$snow" || fail "the overlay ended"
log "passed; the screenshots are $shot and $again"
