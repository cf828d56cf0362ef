# Staying on top: above a window mapped after it, never above a screen locker (an
# override-redirect window over the whole monitor), and a window that keeps climbing over
# it is left on top.
source "$(dirname "$0")/harness.sh"

# The root's children, topmost first; a managed window stands there as its frame.
stack() { xwininfo -root -children | awk '/^ +0x/ {print $1}'; }
top_level() {
    local id=$1 parent
    while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id/ {print $4}') &&
        [ "$parent" != "$(xwininfo -root | awk '/Window id/ {print $4}')" ]; do
        id=$parent
    done
    printf '%#x\n' "$id"
}
# above A B: window A (or its frame) lies above window B (or its frame).
above() {
    local a b
    a=$(top_level "$1") b=$(top_level "$2")
    stack | awk -v a="$a" -v b="$b" '$1 == a {ia = NR} $1 == b {ib = NR} END {exit !(ia && ib && ia < ib)}'
}

start_tarnwell
poll 10 overlay_mapped || fail "the overlay did not map"
overlay=$(overlay_id)

window newcomer 400 300 300 200
poll 5 above "$overlay" "$window_id" || fail "the overlay is not above a window mapped after it: $(xwininfo -root -children | head -12)"

window_unlisted=1 window locker 0 0 1600 900 override colour=101010
locker_pid=$kept_pid locker=$window_id
poll 5 above "$locker" "$overlay" || fail "the overlay went above the locker: $(xwininfo -root -children | head -12)"
window_unlisted=0 window after 500 400 300 200
after_pid=$kept_pid
sleep 1
above "$locker" "$overlay" || fail "the overlay went above the locker after a new window: $(xwininfo -root -children | head -12)"
kill "$after_pid" "$locker_pid"
sleep 0.5

window_unlisted=1 window climber 100 100 200 150 override raise=150
climber=$window_id
sleep 2
above "$climber" "$overlay" || fail "the overlay keeps fighting a window that climbs over it: $(xwininfo -root -children | head -12)"
window_unlisted=0 window later 700 500 300 200
poll 5 above "$overlay" "$window_id" || fail "the overlay is not above a window mapped after the climber: $(xwininfo -root -children | head -12)"
kill -0 "$tarnwell_pid" || fail "the overlay ended"
