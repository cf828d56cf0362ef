# When Explorer comes back ("TaskbarCreated"), the overlay puts its tray icon back.
source "$(dirname "$0")/../harness.sh"

tray=__winex11_standalone_tray  # Wine's own window holding the icons when there is no taskbar
icon_shown() { wintest children "$tray" | grep -q '__winex11_tray_icon 1'; }
icon_gone() { ! icon_shown; }

start snow "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
poll 10 icon_shown || fail "no tray icon was shown"

# A new Explorer knows no icons: take the overlay's away, then announce the new taskbar.
wintest icon-delete "$overlayClass" 1 || fail "the overlay's icon 1 could not be removed"
poll 10 icon_gone || fail "the icon stayed"
wintest post "$overlayClass" TaskbarCreated || fail "TaskbarCreated could not be posted"
poll 10 icon_shown || fail "the icon did not come back after TaskbarCreated"
kill -0 "$snow" || fail "the overlay ended"
log "passed"
