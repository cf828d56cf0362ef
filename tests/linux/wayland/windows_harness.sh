# Sourced by the window source tests on headless sway and KWin: a folder of the test's own,
# log and fail, a poll with a deadline, helpers that die with the test, a watchdog, and the
# scan compared with the driver.
#
# From ctest: WINDOWS_DUMP (the sources' dump tool), TARNWELL_SIM, TEST_WINDOWS (this
# folder), TEST_OUTPUT (a directory kept for logs).
set -euo pipefail

harness_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-wayland.XXXXXX")
chmod 755 "$harness_dir"  # the compositor may run as the test user
harness_pids=()
mkdir -p "$TEST_OUTPUT"

log() { echo "[$(date +%T)] $*" | tee -a "$harness_dir/test.log" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}

harness_cleanup() {
    local code=$?
    set +e
    local i
    for ((i = ${#harness_pids[@]} - 1; i >= 0; i--)); do
        kill "${harness_pids[i]}" 2>/dev/null
    done
    for pid in "${harness_pids[@]}"; do
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null
    done
    if [ "$code" -ne 0 ]; then
        cp "$harness_dir"/*.log "$harness_dir"/*.tarn "$harness_dir"/*.dump "$TEST_OUTPUT"/ 2>/dev/null
        log "logs kept in $TEST_OUTPUT"
    fi
    rm -rf "$harness_dir"
    exit "$code"
}
trap harness_cleanup EXIT
trap 'exit 143' TERM INT HUP

# poll SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; 1 on timeout.
# The deadline is kept on the boot clock in hundredths (/proc/uptime): the wall clock, which
# $SECONDS and $EPOCHREALTIME follow, can be stepped while a test runs.
poll() {
    local poll_up poll_end
    read -r poll_up _ </proc/uptime
    poll_end=$((10#${poll_up/./} + $1 * 100))
    shift
    until "$@" >/dev/null 2>&1; do
        read -r poll_up _ </proc/uptime
        [ $((10#${poll_up/./})) -lt "$poll_end" ] || return 1
        sleep 0.1
    done
}

# keep LOG COMMAND...: starts a helper that dies with this shell; its id goes into kept_pid.
keep() {
    local logfile=$1
    shift
    setpriv --pdeathsig KILL "$@" </dev/null >"$logfile" 2>&1 &
    kept_pid=$!
    harness_pids+=("$kept_pid")
}

keep /dev/null bash -c 'setpriv --pdeathsig KILL sleep "$1" || exit
    kill -TERM "$2"' watchdog "${HARNESS_LIMIT:-150}" $$

# scan SOURCE NAME: the source's records as NAME.tarn and its world as NAME.dump, checked
# against the driver given the same script; the full-screen answer in scan_fullscreen.
scan() {
    local out
    out=$("$WINDOWS_DUMP" "$1" "$harness_dir/$2.tarn" "$harness_dir/$2.dump") || fail "the $1 scan failed"
    scan_fullscreen=${out#fullscreen=}
    "$TARNWELL_SIM" "$harness_dir/$2.tarn" >"$harness_dir/$2.sim" || fail "the driver refused $2.tarn"
    diff "$harness_dir/$2.dump" "$harness_dir/$2.sim" >&2 || fail "the driver made another world of the windows in $2.tarn"
}

# The window line of ID in NAME.tarn, its place from the front, and its ledges in the dump.
line() { grep "^window $2 " "$harness_dir/$1.tarn"; }
rank() { awk -v id="$2" '/^window/ {n++; if ($2 == id) print n}' "$harness_dir/$1.tarn"; }
ledges() { grep -c "^ledge window=$2 " "$harness_dir/$1.dump" || true; }
