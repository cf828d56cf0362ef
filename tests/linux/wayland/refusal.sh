#!/usr/bin/env bash
# Which display tarnwell takes, and its one-line refusal on a Wayland compositor without the
# layer shell: weston (headless), and GNOME's mutter (headless) where it is installed.
# From ctest: TARNWELL, TEST_OUTPUT.
source "$(dirname "$0")/windows_harness.sh"
run=$harness_dir/run
mkdir -m 700 "$run"
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE TARNWELL_BACKEND SWAYSOCK

# expect CODE PATTERN ENVIRONMENT... -- ARGUMENTS...: tarnwell exits CODE, saying PATTERN on
# standard error: in one line when it refuses to run (1); the usage follows a bad request (2).
expect() {
    local code=$1 pattern=$2 environment=() got=0
    shift 2
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" HOME="$harness_dir" "${environment[@]}" \
        timeout 10 "$TARNWELL" "$@" >"$harness_dir/said.log" 2>&1 || got=$?
    [ "$got" = "$code" ] || fail "${environment[*]} $*: exit $got, not $code: $(cat "$harness_dir/said.log")"
    { [ "$code" != 1 ] || [ "$(wc -l <"$harness_dir/said.log")" = 1 ]; } && grep -q "$pattern" "$harness_dir/said.log" ||
        fail "${environment[*]} $*: said $(cat "$harness_dir/said.log"), not one line like \"$pattern\""
    log "${environment[*]} $*: exit $got: $(head -n 1 "$harness_dir/said.log")"
}

# The choice, where neither display exists: each side says its own failure.
expect 1 "cannot connect to the Wayland compositor" XDG_SESSION_TYPE=wayland --
expect 1 "cannot connect to the Wayland compositor" WAYLAND_DISPLAY=wayland-none --
expect 1 "cannot connect to the Wayland compositor" TARNWELL_BACKEND=wayland --
expect 1 "cannot connect to the Wayland compositor" -- --display-backend=wayland
expect 1 "cannot open the X display" WAYLAND_DISPLAY=wayland-none TARNWELL_BACKEND=x11 --
expect 1 "cannot open the X display" WAYLAND_DISPLAY=wayland-none TARNWELL_BACKEND=wayland -- --display-backend=x11
expect 1 "cannot open the X display" XDG_SESSION_TYPE=x11 --
expect 2 "names no display backend" TARNWELL_BACKEND=mir --
# GNOME named by the session but no GNOME Shell on a bus: not the GNOME host. Asked for, it
# needs the session bus.
expect 1 "cannot open the X display" XDG_CURRENT_DESKTOP=ubuntu:GNOME --
expect 1 "cannot connect to the Wayland compositor" XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=wayland-none --
expect 1 "no session bus, which Tarnwell on GNOME needs" TARNWELL_BACKEND=gnome --
expect 1 "no session bus, which Tarnwell on GNOME needs" -- --display-backend=gnome
expect 2 "usage" -- --display-backend
expect 2 "there is none on Wayland" WAYLAND_DISPLAY=wayland-none -- --selftest-readback 5
expect 2 "is for Wayland" WAYLAND_DISPLAY=wayland-none TARNWELL_BACKEND=x11 -- --selftest-dump 5 canvas.dump
expect 2 "usage" -- --selftest-dump 5
# --help: the usage on standard output and nothing on standard error, exit 0, whichever
# display there is or is not.
for environment in XDG_SESSION_TYPE=wayland XDG_SESSION_TYPE=x11; do
    code=0
    env -i PATH=/usr/bin:/bin HOME="$harness_dir" "$environment" "$TARNWELL" --help >"$harness_dir/help.out" \
        2>"$harness_dir/help.err" || code=$?
    [ "$code" = 0 ] && grep -q "^usage: tarnwell .*--help" "$harness_dir/help.out" && [ ! -s "$harness_dir/help.err" ] ||
        fail "$environment --help: exit $code, said $(cat "$harness_dir/help.out") and $(cat "$harness_dir/help.err")"
done
log "--help: $(cat "$harness_dir/help.out")"

keep "$harness_dir/weston.log" env XDG_RUNTIME_DIR="$run" weston --backend=headless-backend.so --socket=wayland-weston --idle-time=0
poll 20 test -S "$run/wayland-weston" || fail "weston did not start: $(tail -n 5 "$harness_dir/weston.log")"
expect 1 "does not offer the layer shell (zwlr_layer_shell_v1), which Tarnwell needs" WAYLAND_DISPLAY=wayland-weston --
# --quit asks the session bus, not the compositor: none here.
expect 1 "" WAYLAND_DISPLAY=wayland-weston -- --quit

if command -v mutter >/dev/null; then
    keep "$harness_dir/mutter.log" env XDG_RUNTIME_DIR="$run" dbus-run-session -- mutter --headless --wayland \
        --no-x11 --wayland-display=wayland-mutter
    poll 20 test -S "$run/wayland-mutter" || fail "mutter did not start: $(tail -n 5 "$harness_dir/mutter.log")"
    expect 1 "does not offer the layer shell" WAYLAND_DISPLAY=wayland-mutter --
else
    log "mutter is not installed: its refusal is not tried"
fi
log "PASS"
