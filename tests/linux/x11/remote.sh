# Over TCP the server cannot share memory with the program: the canvas goes in plain puts,
# each under the server's request limit (a 3840 x 2160 canvas is twice that), and what the
# window shows is still the canvas.
HARNESS_TCP=1 HARNESS_SCREEN=3840x2160
source "$(dirname "$0")/harness.sh"

xterm_window 300 200
timeout 60 "$TARNWELL" --selftest-readback 60 >"$harness_dir/readback.out" 2>&1 || fail "read back: $(cat "$harness_dir/readback.out")"
log "$(cat "$harness_dir/readback.out")"
