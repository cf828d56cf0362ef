#!/usr/bin/env bash
# Frames that change nothing commit nothing, and sway's repeated configures of the same size
# keep the buffers; falling snow commits about once a frame.
source "$(dirname "$0")/harness.sh"

counts() { sed -n "s/^dumped $1 commits \([0-9]*\) allocations \([0-9]*\)$/\1 \2/p" "$harness_dir/host.out"; }

# An empty desktop without snow: the first frame clears the new canvas, then nothing is drawn.
start_host --still --dump "$work_dir/canvas.dump"
poll 10 host_said "^layout" || fail "the host made no canvas"
first_committed() {
    dump_canvas
    read -r before allocations < <(counts "$dumps")
    [ "$before" -ge 1 ]
}
poll 10 first_committed || fail "the first frame was never committed"
sleep 3  # a hundred frame ticks with nothing to show
dump_canvas
read -r after _ < <(counts "$dumps")
log "idle: $before commits, then $after after 3 s; $allocations buffer pool(s)"
[ "$after" -eq "$before" ] || fail "frames that changed nothing committed $((after - before)) times"
[ "$allocations" -eq 1 ] || fail "the buffers were made $allocations times for one output"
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
