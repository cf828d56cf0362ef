#!/usr/bin/env bash
# Frames that change nothing commit nothing, and sway's repeated configures of the same size
# keep the buffers (the view of the canvas, and the copy shown while sway holds the view);
# falling snow commits about once a frame.
source "$(dirname "$0")/harness.sh"

counts() { sed -n "s/^dumped $1 commits \([0-9]*\) allocations \([0-9]*\)$/\1 \2/p" "$harness_dir/host.out"; }

# An empty desktop without snow: the first frame clears the new canvas, then nothing is drawn
# (the next frame may give the compositor a copy to show, so that the core may paint).
start_host --still --dump "$work_dir/canvas.dump"
poll 10 host_said "^layout" || fail "the host made no canvas"
settled() {
    dump_canvas
    read -r before allocations < <(counts "$dumps")
    sleep 0.3
    dump_canvas
    read -r again _ < <(counts "$dumps")
    [ "$before" -ge 1 ] && [ "$again" -eq "$before" ]
}
poll 10 settled || fail "the first frame was never committed, or the commits did not stop"
sleep 3  # a hundred frame ticks with nothing to show
dump_canvas
read -r after _ < <(counts "$dumps")
log "idle: $before commits, then $after after 3 s; $allocations buffer(s)"
[ "$after" -eq "$before" ] || fail "frames that changed nothing committed $((after - before)) times"
[ "$allocations" -le 2 ] || fail "the buffers were made $allocations times for one output"
kill -TERM "$host_pid"
wait "$host_pid" || true

# The same with snow falling: the counter counts.
: >"$harness_dir/host.out"
dumps=0
start_host --dump "$work_dir/canvas.dump"
poll 10 host_said "^layout" || fail "the host made no canvas"
dump_canvas
read -r before _ < <(counts "$dumps")
sleep 2
dump_canvas
read -r after _ < <(counts "$dumps")
log "snowing: $((after - before)) commits in 2 s"
[ $((after - before)) -ge 20 ] || fail "falling snow committed only $((after - before)) times in 2 s"
log "PASS"
