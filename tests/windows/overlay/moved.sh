# A window moved sideways loses its snow: it falls as flakes from just below the old edge,
# and the old place is left bare.
HARNESS_COMPOSITOR=1
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/scene.sh"

old_edge=480x12+400+288  # the left part of the old edge: open desktop after the move
old_row=480x1+400+299    # its row right above notepad's frame
below=480x150+400+301    # under it, where the old snow falls
above=480x150+400+100    # as much open desktop above it: the same wind, and no ledge
sky=480x12+400+100       # as many rows of open desktop as the old edge

notepad_under_snow 10
before="$harness_dir/before.png"
ground=$(colour "$before" 1500 150)
# Each column of the edge's snow falls as one flake, so its count follows the row right above
# the frame, which the snow's columns cover and the plough's load hardly does. The plough
# clears the edge now and then: the move waits for a shot with half the row covered, and
# comes right after it.
enough_snow() {
    screenshot "$harness_dir/snowed.png"
    covered=$(changed "$before" "$harness_dir/snowed.png" "$old_row")
    [ "$covered" -ge $(($(area "$old_row") / 2)) ]
}
poll 40 enough_snow || fail "too little snow on notepad to move: $covered pixels above it snow"
wintest move Notepad 900 300 || fail "notepad could not be moved"
# The next scan (within 0.35 s) drops the old ledge, and its flakes fall through the region
# below at 55 to 105 px/s, for 1.4 s at least. Shots for about 4 s: a loaded machine can
# delay the scan, a frame or a shot, and some shots catch the compositor before it has drawn
# the overlay. They are counted after the last one: the plough goes on clearing the old
# edge, and the flakes go on falling.
shots=12
for shot in $(seq $shots); do
    sleep 0.2
    screenshot "$harness_dir/falling-$shot.png"
done
sleep 3
screenshot "$harness_dir/later.png"
cp "$before" "$harness_dir"/{snowed,falling-*,later}.png "$TEST_OUTPUT/"
poll 5 notepad_at "900 300 1600 700" || fail "notepad did not move"

snowed=$(changed "$before" "$harness_dir/snowed.png" "$old_edge")
bare=$(changed "$before" "$harness_dir/later.png" "$old_edge")
# Flakes fall through the bare edge as through any open desktop.
falling=$(changed "$before" "$harness_dir/later.png" "$sky")
# Flake pixels below the old edge less those above it; summed over three shots in a row, the
# time the spill surely spends below: some 2.6 to 6 times the row above the old frame.
# Without the spill the region below has fewer flakes at first, as the ledge kept the usual
# ones off it, and later about as many: at most 1.5 times.
extras=()
for shot in $(seq $shots); do
    extras+=($(($(unlike "$harness_dir/falling-$shot.png" "$below" "$ground") \
        - $(unlike "$harness_dir/falling-$shot.png" "$above" "$ground"))))
done
spilled=$(best_three "${extras[@]}")
log "old edge: $covered pixels above it snow, $snowed in its snow before the move, $bare after" \
    "($falling in the sky);" \
    "under it at best $spilled more flake pixels than above it in three shots (${extras[*]})"

[ "$bare" -le $((falling + snowed / 8)) ] || fail "the old edge kept its snow: $bare of $snowed pixels ($falling in the sky)"
[ "$spilled" -ge $((2 * covered)) ] || fail "the old snow did not fall as flakes: $spilled extra pixels for $covered of snow"
log "passed"
