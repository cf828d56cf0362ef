# Staying on top: above a window mapped after it, never above a screen locker (an
# override-redirect window over the whole monitor), also once the overlay has been unmapped
# and mapped again, whatever the active window is said to be, and a window that keeps climbing
# over it is left on top.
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
shown() { xwininfo -root -children | awk '/^ +0x/' | head -20; }

# mapped_below NAME WHEN: a popup and a managed window mapped now end below the overlay.
mapped_below() {
    window_unlisted=1 window "$1-popup" 300 200 200 100 override
    poll 5 above "$overlay" "$window_id" || fail "the overlay is not above a popup mapped $2: $(shown)"
    window_unlisted=0 window "$1" 400 300 300 200
    poll 5 above "$overlay" "$window_id" || fail "the overlay is not above a window mapped $2: $(shown)"
}
# locker_kept NAME WHEN: over a full-screen override-redirect window, then a new managed window
# and a popup, the overlay stays below it.
locker_kept() {
    window_unlisted=1 window "$1" 0 0 1600 900 override colour=101010
    local locker_pid=$kept_pid locker=$window_id
    poll 5 above "$locker" "$overlay" || fail "the overlay went above the locker $2: $(shown)"
    window_unlisted=0 window "$1-after" 500 400 300 200
    local after_pid=$kept_pid
    window_unlisted=1 window "$1-popup" 600 300 200 100 override
    local popup_pid=$kept_pid
    sleep 1
    above "$locker" "$overlay" || fail "the overlay went above the locker $2, after new windows: $(shown)"
    kill "$after_pid" "$popup_pid" "$locker_pid"
    sleep 0.5
}

mapped_below newcomer "after it"
newcomer=$window_id
locker_kept locker "at first"

# Any client may name the root or the overlay the active window: once the name moves on the
# overlay still watches the root.
root=$(xwininfo -root | awk '/Window id/ {print $4}')
for named in "$root" "$overlay"; do
    "$X11_HELPERS/x11-rootprop" _NET_ACTIVE_WINDOW WINDOW "$named" || fail "could not name $named active"
    "$X11_HELPERS/x11-rootprop" _NET_ACTIVE_WINDOW WINDOW "$newcomer" || fail "could not name $newcomer active"
done
mapped_below named "after the root and the overlay were named active"

# Transient UI, override-redirect or managed, shows above the overlay, which stays above the
# windows beneath.
for ui in POPUP_MENU DROPDOWN_MENU TOOLTIP NOTIFICATION COMBO DND managed-NOTIFICATION; do
    case $ui in
    managed-*) window "ui-$ui" 700 100 150 80 "type=${ui#managed-}" ;;
    *) window_unlisted=1 window "ui-$ui" 700 100 150 80 override "type=$ui" ;;
    esac
    poll 5 eval 'above "$window_id" "$overlay" && above "$overlay" "$newcomer"' ||
        fail "the overlay is not between a $ui and the window beneath: $(shown)"
    sleep 1
    above "$window_id" "$overlay" || fail "the overlay went above a $ui: $(shown)"
    kill "$kept_pid"
done
# Once a notification goes, the overlay climbs back over the window opened meanwhile.
window note 700 100 150 80 type=NOTIFICATION
note_pid=$kept_pid
poll 5 above "$window_id" "$overlay" || fail "the overlay went above a notification: $(shown)"
window meanwhile 200 500 200 100
kill "$note_pid"
poll 5 above "$overlay" "$window_id" || fail "the overlay did not climb back once the notification went: $(shown)"

# Making way for a full-screen window unmaps the overlay and maps it again.
wmctrl -i -a "$newcomer"
wmctrl -i -r "$newcomer" -b add,fullscreen
poll 5 bash -c '! overlay_mapped' || fail "the overlay stayed over a full-screen window"
wmctrl -i -r "$newcomer" -b remove,fullscreen
poll 5 overlay_mapped || fail "the overlay did not come back after full screen"
mapped_below second "after a full-screen round trip"

stop_compositor
start_compositor
poll 5 overlay_mapped || fail "the overlay did not map when the compositor came back"
mapped_below third "after a compositor restart"
locker_kept locker2 "after a compositor restart"

window_unlisted=1 window climber 100 100 200 150 override raise=150
climber=$window_id
sleep 2
above "$climber" "$overlay" || fail "the overlay keeps fighting a window that climbs over it: $(shown)"
window_unlisted=0 window later 700 500 300 200
poll 5 above "$overlay" "$window_id" || fail "the overlay is not above a window mapped after the climber: $(shown)"
kill -0 "$tarnwell_pid" || fail "the overlay ended"
