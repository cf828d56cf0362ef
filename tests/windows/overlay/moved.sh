# A window moved sideways loses its snow: it falls as flakes from just below the old edge,
# and the old place is left bare.
HARNESS_COMPOSITOR=1
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/scene.sh"

notepad_under_snow 10
before="$harness_dir/before.png"
screenshot "$harness_dir/snowed.png"
wintest move Notepad 900 300 || fail "notepad could not be moved"
# The next scan (within 0.35 s) drops the old ledge, and its flakes fall through the region
# below at 55 to 105 px/s, for 1.4 s at least. Shots for about 3 s: a loaded machine can
# delay the scan, a frame or a shot, and some shots catch the compositor before it has drawn
# the overlay. The counting waits until after the shots, as the snow's shot came right
# before the move: the plough goes on clearing the old edge, and the flakes go on falling.
for shot in $(seq 8); do
    sleep 0.2
    screenshot "$harness_dir/falling-$shot.png"
done
sleep 4
screenshot "$harness_dir/later.png"
poll 5 notepad_at "900 300 1600 700" || fail "notepad did not move"

old_edge=480x12+400+288  # the left part of the old edge: open desktop after the move
below=480x150+400+301    # under it, where the old snow falls
above=480x150+400+100    # as much open desktop above it: the same wind, and no ledge
ground=$(colour "$before" 1500 150)
snowed=$(changed "$before" "$harness_dir/snowed.png" "$old_edge")
bare=$(changed "$before" "$harness_dir/later.png" "$old_edge")
# The spill at its best gives 400 to 610 pixels more below than above, for some 1000 pixels
# of snow. Without it the region below has fewer: the ledge kept the usual flakes off it, and
# it is still filling (with the spill switched off, at most 60 more in 39 shots).
spilled=0
for shot in $(seq 8); do
    extra=$(($(unlike "$harness_dir/falling-$shot.png" "$below" "$ground") \
        - $(unlike "$harness_dir/falling-$shot.png" "$above" "$ground")))
    [ "$extra" -le "$spilled" ] || spilled=$extra
done
log "old edge: $snowed pixels of snow before the move, $bare after; $spilled more flake pixels under it than above it"

[ "$snowed" -ge 300 ] || fail "too little snow on notepad before the move: $snowed pixels"
[ "$bare" -le $((snowed / 8)) ] || fail "the old edge kept its snow: $bare of $snowed pixels"
[ "$spilled" -ge $((snowed / 4)) ] || fail "the old snow did not fall as flakes: $spilled extra pixels for $snowed of snow"
log "passed"
