# Three monitors on Xorg's dummy driver: the overlay covers them all, and a window maximised
# on the lowest one gets its snow line 29 pixels below that monitor's top, across its
# title bar.
HARNESS_SERVER=xorg-dummy
source "$(dirname "$0")/harness.sh"

[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 3" ] || fail "not three monitors: $(xrandr --listmonitors)"
xterm_window 3300 600
term=$window_id
wmctrl -i -r "$term" -b add,maximized_vert,maximized_horz
poll 5 eval '[ "$(frame_top "$term")" = 500 ]' || fail "the maximised xterm's top is $(frame_top "$term"), not 500"
sleep 1
screenshot "$harness_dir/before.png"

start_tarnwell
poll 10 overlay_mapped || fail "the overlay did not map"
size=$(xwininfo -id "$(overlay_id)" | awk '/^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print w "x" h}')
[ "$size" = 4224x1268 ] || fail "the overlay is $size, not 4224x1268"
# The bank grows up from its line: rows 529 and above, none below. Snow piles up frame by
# frame and the plough clears the line now and then: shots until one shows the bank.
bank_lies() {
    screenshot "$harness_dir/snow.png"
    line=$(changed "$harness_dir/before.png" "$harness_dir/snow.png" 1024x9+3200+521)
    under=$(changed "$harness_dir/before.png" "$harness_dir/snow.png" 1024x9+3200+531)
    top=$(changed "$harness_dir/before.png" "$harness_dir/snow.png" 1024x9+3200+500)
    [ "$line" -ge 300 ] && [ "$line" -ge $((4 * under)) ] && [ "$line" -ge $((4 * top)) ]
}
poll 40 bank_lies || true
cp "$harness_dir/before.png" "$harness_dir/snow.png" "$TEST_OUTPUT/"
log "changed pixels: rows 521-529 $line, rows 531-539 $under, rows 500-508 $top"
[ "$line" -ge 300 ] || fail "no snow on the line 29 pixels below the monitor's top"
[ "$line" -ge $((4 * under)) ] && [ "$line" -ge $((4 * top)) ] || fail "the snow is not on its line"
