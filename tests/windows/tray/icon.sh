# The tray icon is the resource's own small image, drawn for the notification area's size,
# not the large one scaled down: with the snow paused (so nothing lies over it), the icon in
# Wine's tray is, pixel for pixel, the 16-pixel image over the tray's background.
source "$(dirname "$0")/../harness.sh"

tray=__winex11_standalone_tray  # Wine's own window holding the icons when there is no taskbar
icon=$(dirname "$0")/../../../windows/res/tarnwell.ico

start snow "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
icon_window() { wintest children "$tray" | grep '__winex11_tray_icon 1'; }
poll 10 icon_window || fail "no tray icon was shown"
wintest post "$overlayClass" 0x8001 0 0x0205 >/dev/null || fail "the tray message could not be posted"  # WM_RBUTTONUP
wintest menu-choose 5000 1 || fail "the menu did not open to choose Pause Snow"
hidden() { wintest info "$overlayClass" | grep -qx 'visible=0'; }
poll 5 hidden || fail "Pause Snow did not hide the snow"
shot="$TEST_OUTPUT/tray.png"

# The icon sits in the middle of its cell, at the system's small-icon size (16 under Wine).
small=$(identify -format '%p %w\n' "$icon" | awk '$2 == 16 { print $1; exit }')
[ -n "$small" ] || fail "the icon resource has no 16-pixel image"
expected="$harness_dir/expected.png"
# The tray may not have drawn the icon anew yet: shots until it shows the image, for 5 s.
icon_drawn() {
    screenshot "$shot"
    read -r _ _ _ left top right bottom <<<"$(icon_window)"
    x=$((left + (right - left - 16) / 2)) y=$((top + (bottom - top - 16) / 2))
    convert -size 16x16 "xc:$(colour "$shot" "$left" "$top")" "$icon[$small]" -composite "$expected"
    convert "$shot" -crop "16x16+$x+$y" +repage "$TEST_OUTPUT/tray-icon.png"
    differing=$(compare -metric AE -fuzz 2% "$TEST_OUTPUT/tray-icon.png" "$expected" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$differing" -le 4 ]
}
poll 5 icon_drawn || true
log "the tray icon at $x,$y differs from the 16-pixel image in $differing of 256 pixels"
[ "$differing" -le 4 ] || fail "the tray icon is not the 16-pixel image: $differing pixels differ (see $TEST_OUTPUT/tray-icon.png)"
log "passed"
