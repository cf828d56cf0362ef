#!/usr/bin/env bash
# tarnwell's start against servers that never answer, on a headless sway: a Wayland socket
# that takes the connection and is silent, one whose backlog is full, a session bus that is
# silent. Each wait ends at its deadline in one line naming what did not answer, exit 1, the
# connection closed. A quit signal during the start ends the program as one in the loop
# does (exit 0, nothing said). A canvas dump that cannot be written is said once, exit 1.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"

# silent NAME [--full]: the never-answering server (silent.py) on $run_dir/NAME, as the test
# user; its account of the connections in NAME.out.
silent() {
    keep "$harness_dir/$1.out" /usr/bin/python3 "$(dirname "$0")/silent.py" "$run_dir/$1" "${@:2}"
    poll 10 test -S "$run_dir/$1" || fail "no socket $1: $(cat "$harness_dir/$1.out")"
}
told() { grep -c "^$2\$" "$harness_dir/$1.out" || true; }
# ended NAME CODE LINE: the program started last ended with CODE, having said only LINE (a
# pattern; empty: nothing).
ended() {
    finished "$tarnwell_pid" 40 || fail "tarnwell did not end ($1): $(cat "$harness_dir/tarnwell.out")"
    cp "$harness_dir/tarnwell.out" "$harness_dir/$1.log"
    log "$1: exit $exit_code, said: $(cat "$harness_dir/$1.log")"
    [ "$exit_code" = "$2" ] || fail "tarnwell exited $exit_code ($1), not $2"
    if [ -z "$3" ]; then
        [ ! -s "$harness_dir/$1.log" ] || fail "tarnwell said something ($1)"
    else
        [ "$(wc -l <"$harness_dir/$1.log")" = 1 ] && grep -q "$3" "$harness_dir/$1.log" || fail "not the one line ($1)"
    fi
}

silent wayland-silent
silent wayland-full --full
poll 10 grep -q '^full$' "$harness_dir/wayland-full.out" || fail "the full socket did not fill"

# A Wayland socket that takes the connection and never answers; one that never takes it.
WAYLAND_DISPLAY=$run_dir/wayland-silent start_tarnwell
ended silent-compositor 1 "^tarnwell: the Wayland compositor at $run_dir/wayland-silent did not answer within [0-9]* s\$"
[ "$(told wayland-silent taken)" = 1 ] && [ "$(told wayland-silent closed)" = 1 ] ||
    fail "the silent compositor's connection was not taken and closed: $(cat "$harness_dir/wayland-silent.out")"
WAYLAND_DISPLAY=$run_dir/wayland-full start_tarnwell
ended full-compositor 1 "^tarnwell: the Wayland compositor at $run_dir/wayland-full did not answer within [0-9]* s\$"

# A quit signal while the start waits.
for signal in TERM INT HUP; do
    taken=$(told wayland-silent taken)
    WAYLAND_DISPLAY=$run_dir/wayland-silent start_tarnwell
    poll 10 eval '[ "$(told wayland-silent taken)" -gt "$taken" ]' || fail "tarnwell did not connect"
    kill -"$signal" "$tarnwell_pid"
    ended "SIG$signal at start" 0 ""
done

# A session bus that never answers, beside a real compositor.
silent bus-silent
DBUS_SESSION_BUS_ADDRESS=unix:path=$run_dir/bus-silent start_tarnwell
ended silent-bus 1 "^tarnwell: the session bus did not answer within [0-9]* s\$"
[ "$(told bus-silent taken)" = 1 ] && [ "$(told bus-silent closed)" = 1 ] ||
    fail "the silent bus's connection was not taken and closed: $(cat "$harness_dir/bus-silent.out")"

# A dump that cannot be written, on the real compositor and bus.
start_tarnwell --selftest-dump 5 "$work_dir/no-such-folder/canvas.dump"
ended unwritable-dump 1 "^tarnwell: cannot write the canvas to $work_dir/no-such-folder/canvas.dump: "
log "PASS"
