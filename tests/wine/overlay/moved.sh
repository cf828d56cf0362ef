# A window moved sideways loses its snow: it falls as flakes from just below the old edge,
# and the old place is left bare.
HARNESS_COMPOSITOR=1
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/scene.sh"

notepad_under_snow 10
before="$harness_dir/before.png"
screenshot "$harness_dir/snowed.png"
old_edge=480x12+400+288  # the left part of the old edge: open desktop after the move
below=480x150+400+301    # under it, where the old snow falls
open=480x150+400+100     # as much open desktop above it, where only the usual flakes fall
ground=$(colour "$before" 1500 150)
snowed=$(changed "$before" "$harness_dir/snowed.png" "$old_edge")
[ "$snowed" -ge 300 ] || fail "too little snow on notepad before the move: $snowed pixels"

wintest move Notepad 900 300 || fail "notepad could not be moved"
poll 5 notepad_at "900 300 1600 700" || fail "notepad did not move"
# The next scan (within 0.35 s) drops the old ledge, and its flakes fall through the region
# below at 55 to 105 px/s, for 1.4 s at least: at their best 450 to 610 pixels more than in
# the region above it, which has the same wind and no ledge. Without the spill the region
# below has fewer (the ledge kept the usual flakes off it, and it is still filling): at most
# 6 more in 23 shots. Shots are taken until one shows the spill, for 3 s: a loaded machine
# can delay the scan, a frame or a shot, and some shots catch the compositor before it has
# drawn the overlay.
spilled=0
spill_shown() {
    screenshot "$harness_dir/falling.png"
    local extra=$(($(unlike "$harness_dir/falling.png" "$below" "$ground") \
        - $(unlike "$harness_dir/falling.png" "$open" "$ground")))
    [ "$extra" -le "$spilled" ] || spilled=$extra
    [ "$spilled" -ge 300 ]
}
sleep 0.3
poll 3 spill_shown || {
    cp "$harness_dir/falling.png" "$TEST_OUTPUT/falling.png"
    fail "the old snow did not fall as flakes: at most $spilled extra pixels, for $snowed of snow (last shot kept)"
}
sleep 4
screenshot "$harness_dir/later.png"
bare=$(changed "$before" "$harness_dir/later.png" "$old_edge")
log "old edge: $snowed pixels of snow before the move, $bare after; $spilled more flake pixels under it than above it"
[ "$bare" -le $((snowed / 8)) ] || fail "the old edge kept its snow: $bare of $snowed pixels"
log "passed"
