#!/usr/bin/env bash
# Layouts a compositor may give that no real desk has, on sway: an output far from the
# others (the canvas's box past 2^28 pixels), one too far or too large for any canvas (one
# line names it; the others keep their snow), one of 16384 x 16384 logical pixels (whose
# buffers once wrapped the shm pool's size), and the memory following the layout, taken as
# the host's resident size against one taken the same way on the first output alone.
HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"

# A window on the first output, and one where the second lies at each stage.
start_host --still --window 200,300,600,200 --window 14200,14300,600,200 --window 16200,16300,600,200 \
    --window 2000,300,600,200
poll 10 host_said "^layout 0 0 1600 900" || fail "no canvas for one output: $(cat "$harness_dir/host.out")"

# banked NAME SHOT X Y: the shot holds the bank of 8 rows above the 600-pixel edge at X,Y.
banked() { [ "$(compare differ "$2" "$3" $(($4 - 12)) $(($3 + 600)) "$4" "$background")" -ge 2000 ]; }
output_banked() { shot "$harness_dir/$1.ppm" "$1" && banked "$1" "$harness_dir/$1.ppm" "$2" "$3"; }
expect_banked() {
    poll 30 output_banked "$@" || fail "no snow on $1's window at $2,$3: $(tail -n 3 "$harness_dir/host.out")"
}
rss() { awk '/^VmRSS/ {print $2}' "/proc/$host_pid/status"; }
# AddressSanitizer keeps freed memory back in its quarantine: memory is measured natively only.
sanitized=false
ldd "$bin_dir/wayland-host" | grep -q libasan && sanitized=true
expect_small() {
    local now
    if $sanitized; then
        log "resident memory $1 not held against the reference under AddressSanitizer"
        return 0
    fi
    now=$(rss)
    log "resident $now kB $1 (one output alone: $reference kB)"
    [ "$now" -le $((3 * reference)) ] || fail "the host holds $now kB $1, against $reference kB with one output"
}
# place ARGUMENTS...: HEADLESS-2 as sway's output command says; waits for the layout line.
place() {
    local layout=$1
    shift
    swaymsg output HEADLESS-2 "$@" >/dev/null || fail "sway did not take: $*"
    poll 30 host_said "^layout $layout\$" || fail "no layout $layout for $*: $(tail -n 5 "$harness_dir/host.out")"
}

expect_banked HEADLESS-1 200 300
reference=$(rss)
swaymsg create_output >/dev/null || fail "sway made no second output"

# Far apart: the memory follows what the outputs cover, not the box around them.
place "0 0 15600 14900" resolution 1600x900 position 14000 14000
expect_banked HEADLESS-1 200 300
expect_banked HEADLESS-2 200 300
expect_small "with an output at 14000,14000"
# Past 2^28 pixels of box: still one canvas, snow on both.
place "0 0 17600 16900" position 16000 16000
expect_banked HEADLESS-1 200 300
expect_banked HEADLESS-2 200 300
# Back beside the first: the far layout's memory went.
place "0 0 3200 900" position 1600 0
expect_banked HEADLESS-2 400 300
expect_small "with the outputs side by side again"

# Too far for one canvas: one line, and the first output keeps its snow.
place "0 0 1600 900" position 30000 30000
expect_banked HEADLESS-1 200 300
bare() { shot "$harness_dir/away.ppm" HEADLESS-2 && [ "$(compare differ "$harness_dir/away.ppm" 0 0 1600 900 "$background")" = 0 ]; }
poll 10 bare || fail "the overlay stayed on the output left out"

# 16384 x 16384 logical pixels (sway draws 8192 x 8192 at scale 0.5): held.
place "0 0 17984 16384" resolution 8192x8192 position 1600 0 scale 0.5
expect_banked HEADLESS-1 200 300
region_banked() { as_user grim -g "2000,280 600x20" -t ppm "$work_dir/region.ppm" && cp "$work_dir/region.ppm" "$harness_dir/" &&
    [ "$(compare differ "$harness_dir/region.ppm" 0 0 600 20 "$background")" -ge 1000 ]; }
poll 60 region_banked || fail "no snow on the 16384 x 16384 output"
# 32768 x 32768 (scale 0.25): too large for any pool.
place "0 0 1600 900" scale 0.25
expect_banked HEADLESS-1 200 300
expect_small "once the large output is left out"

kill -0 "$host_pid" || fail "the host did not survive: $(tail -n 5 "$harness_dir/host.out")"
kill -TERM "$host_pid"
finished "$host_pid" 20 || fail "the host did not end"
[ "$exit_code" = 0 ] || fail "the host exited $exit_code: $(tail -n 5 "$harness_dir/host.out")"
! host_said "lost the connection" || fail "the host blamed the compositor: $(cat "$harness_dir/host.out")"
grep '^tarnwell: no snow' "$harness_dir/host.out" >"$harness_dir/left-out.log" || true
log "said: $(cat "$harness_dir/left-out.log")"
[ "$(grep -c 'HEADLESS-2: at 30000,30000 it lies too far' "$harness_dir/left-out.log")" = 1 ] &&
    [ "$(grep -c 'HEADLESS-2: its 32768x32768 pixels' "$harness_dir/left-out.log")" = 1 ] &&
    [ "$(wc -l <"$harness_dir/left-out.log")" = 2 ] || fail "not one line for each output left out"
log "PASS"
