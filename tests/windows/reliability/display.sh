# Two hundred display changes, each rebuilding the canvas, now and then at a new screen size:
# the overlay survives them, covers the screen after each, and holds no more GDI objects or
# memory at the end than after the first few.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/usage.sh"

start snow "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"

# Xvfb takes new sizes only below the one it started with.
xrandr --newmode 1280x720 0 1280 0 0 0 720 0 0 0
xrandr --addmode screen 1280x720
sizes=(1600x900 1280x720)

# changes FIRST: display changes FIRST to FIRST+4, posted at once; every 25 changes, from the
# first, the screen switches size before them. Wine takes the new size from the X server but
# does not tell the windows, so WM_DISPLAYCHANGE (bits per pixel, width | height << 16) is
# posted as Windows would send it.
size=${sizes[0]}
changes() {
    if [ $((($1 - 1) % 25)) = 0 ]; then
        size=${sizes[$((($1 - 1) / 25 % 2))]}
        xrandr --output screen --mode "$size"
        poll 10 eval '[ "$(wintest screen)" = "0 0 ${size%x*} ${size#*x}" ]' || fail "Wine did not see the screen at $size"
    fi
    local w=${size%x*} h=${size#*x}
    wintest post "$overlayClass" 0x7E 32 $(((h << 16) | w)) 5 || fail "WM_DISPLAYCHANGE $1 could not be posted (exit $?)"
}
# The overlay covers the screen as Wine last reported it.
covering() { [ "$(wintest info "$overlayClass" | sed -n 's/^rect=//p')" = "0 0 ${size%x*} ${size#*x}" ]; }

changes 1
changes 6
poll 10 covering || fail "the overlay does not cover the screen after 10 changes"
sleep 1
measure
before=$usage_now
for n in $(seq 11 5 196); do
    changes "$n"
    [ $(((n + 4) % 10)) != 0 ] || { poll 10 covering || fail "the overlay does not cover the screen after $((n + 4)) changes"; }
done
poll 10 covering || fail "the overlay does not cover the screen after 200 changes"
sleep 1
alive "$snow"
measure
no_growth "$before" "$usage_now" "200 display changes"
log "passed"
