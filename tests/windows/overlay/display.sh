# A display change rebuilds the canvas for the new virtual screen: the overlay covers it
# at once, and keeps snowing.
source "$(dirname "$0")/../harness.sh"

overlay_rect() { wintest info "$overlayClass" | sed -n 's/^rect=//p'; }
covers() { [ "$(overlay_rect)" = "$1" ]; }

start snow "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
poll 10 covers "0 0 1600 900" || fail "the overlay covers $(overlay_rect), not 0 0 1600 900"

# Xvfb takes new sizes only below the one it started with.
xrandr --newmode 1280x720 0 1280 0 0 0 720 0 0 0
xrandr --addmode screen 1280x720
screen_is() { [ "$(wintest screen)" = "$1" ]; }
# Wine takes the new size from the X server but does not tell the windows, so the test
# sends WM_DISPLAYCHANGE (bits per pixel, width | height << 16) as Windows would. Every frame
# presents the whole canvas at its own size, so a canvas left at the old size would stretch
# the window back.
for size in 1280x720 1600x900; do
    xrandr --output screen --mode "$size"
    w=${size%x*} h=${size#*x}
    poll 10 screen_is "0 0 $w $h" || fail "Wine did not see the screen at $size: $(wintest screen)"
    wintest post "$overlayClass" 0x7E 32 $(((h << 16) | w)) || fail "WM_DISPLAYCHANGE could not be posted"
    poll 10 covers "0 0 $w $h" || fail "after the change to $size the overlay covers $(overlay_rect)"
    for sample in $(seq 10); do
        sleep 0.2
        covers "0 0 $w $h" || fail "after the change to $size the overlay went back to $(overlay_rect)"
    done
done
kill -0 "$snow" || fail "the overlay ended"
log "passed"
