#!/usr/bin/env bash
# Falling snow for a hundred frames, each buffer repaired only from what changed since it was
# last shown: then the screen is exactly the canvas over the background, as if every frame
# had been presented whole.
source "$(dirname "$0")/harness.sh"

start_host --freeze-after 100 --dump "$work_dir/canvas.dump"
poll 20 host_said '^frozen' || fail "the host did not reach its last frame: $(cat "$harness_dir/host.out")"
expect_shown HEADLESS-1 "#$background" 0 0 1600 900
log "PASS"
