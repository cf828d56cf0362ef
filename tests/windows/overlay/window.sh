# The overlay's window: one copy only, topmost, layered, click-through, over the whole
# virtual screen; WM_CLOSE from another process ends it with 0 and takes the tray icon away.
source "$(dirname "$0")/../harness.sh"

tray=__winex11_standalone_tray  # Wine's own window holding the icons when there is no taskbar

start first "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
# The window exists from the start-up's creation step on, and is shown only at its end, once
# the canvas and the tray icon are in place.
shown() { wintest info "$overlayClass" | grep -qx 'visible=1'; }
poll 10 shown || fail "the overlay window was not shown: $(wintest info "$overlayClass" | tr '\n' ' ')"
info=$(wintest info "$overlayClass")
log "$info"
field() { sed -n "s/^$1=//p" <<<"$info"; }

style=$(field style)
exstyle=$(field exstyle)
# WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE
wanted=$((0x8 | 0x20 | 0x80 | 0x80000 | 0x8000000))
[ $((exstyle & wanted)) -eq "$wanted" ] || fail "extended style $exstyle lacks some of $(printf 0x%x $wanted)"
[ $((exstyle & 0x40000)) -eq 0 ] || fail "the overlay has WS_EX_APPWINDOW"
# WS_POPUP and visible; no caption, border or child bits
[ $((style & 0x80000000)) -ne 0 ] || fail "style $style is not WS_POPUP"
[ $((style & 0x10000000)) -ne 0 ] || fail "the overlay is not visible"
[ $((style & (0x00C00000 | 0x40000000))) -eq 0 ] || fail "style $style has a caption or WS_CHILD"
[ "$(field caption)" = Tarnwell ] || fail "caption is '$(field caption)'"
read -r x y w h <<<"$(wintest screen)"
[ "$(field rect)" = "$x $y $((x + w)) $((y + h))" ] || fail "rect $(field rect) is not the virtual screen $x $y $w $h"

wintest wait-window 10000 "$tray" || fail "no tray icon was shown"
wintest children "$tray" | grep -q '__winex11_tray_icon 1' || fail "the tray holds no visible icon"

# A second start is silent: exit code 0 at once, and the first copy runs on.
start second "$TARNWELL_EXE"
finished "$second" 15 || fail "the second copy kept running"
[ "$exit_code" = 0 ] || fail "the second copy exited with $exit_code"
sleep 1
kill -0 "$first" 2>/dev/null || fail "the first copy ended after the second start"
[ "$(wintest find "$overlayClass")" = "$(field hwnd)" ] || fail "the overlay window changed"

# WM_CLOSE from another process, as the setup program sends it; it waits 4.5 s at most.
code=$(wintest close 4500 "$overlayClass") || fail "the overlay did not end within 4.5 s of WM_CLOSE"
[ "$code" = 0 ] || fail "exit code after WM_CLOSE was $code"
finished "$first" 10 || fail "wine did not return after the overlay ended"
[ "$exit_code" = 0 ] || fail "wine returned $exit_code"
tray_icon_gone() { ! wintest children "$tray" | grep -q '__winex11_tray_icon 1'; }
poll 10 tray_icon_gone || fail "the tray icon stayed after the overlay ended"
log "passed"
