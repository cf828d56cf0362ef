# Sourced first by every test harness: the test's own folder, log and fail, a poll with a
# deadline, helpers that die with the test, a watchdog, and a clean-up that ends everything
# the test started however it ends.
#
# source common.sh NAME: the folder is $harness_dir, "tarnwell-NAME.*" under TMPDIR. Needs
# TEST_OUTPUT (a directory kept for logs). The sourcing harness may add to harness_kept (the
# file patterns of harness_dir copied to TEST_OUTPUT when the test fails; *.log always) and
# harness_exit_hooks (functions the clean-up calls first, with the exit code), and may
# define keep_prefix (below). It starts the watchdog itself: watchdog SECONDS.
set -euo pipefail

harness_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-${1:?which harness}.XXXXXX")
harness_pids=()   # watchdog, display, window manager, compositor...: killed in reverse order
harness_kept=("*.log")
harness_exit_hooks=()
mkdir -p "$TEST_OUTPUT"

log() { echo "[$(date +%T)] $*" | tee -a "$harness_dir/test.log" >&2; }
# A command that fails outside a test of its result ends the script (set -e): say which.
set -E
trap 'log "FAIL: exit $? from: $BASH_COMMAND (${BASH_SOURCE[0]##*/} line $LINENO; called from ${FUNCNAME[*]:1} at lines ${BASH_LINENO[*]})"' ERR
fail() {
    log "FAIL: $*"
    exit 1
}

harness_cleanup() {
    local code=$?
    set +e
    trap - ERR
    local hook i pid pattern
    for hook in "${harness_exit_hooks[@]}"; do
        "$hook" "$code"
    done
    for ((i = ${#harness_pids[@]} - 1; i >= 0; i--)); do
        kill "${harness_pids[i]}" 2>/dev/null
    done
    for pid in "${harness_pids[@]}"; do
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null
    done
    if [ "$code" -ne 0 ]; then
        for pattern in "${harness_kept[@]}"; do
            # shellcheck disable=SC2086 # the pattern is a glob
            cp "$harness_dir"/$pattern "$TEST_OUTPUT"/ 2>/dev/null
        done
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

# keep_prefix: puts into prefix the words that run a helper; by default it dies with this
# shell even if the shell is killed outright. A harness whose helpers run otherwise (as
# another user, say) defines its own.
keep_prefix() { prefix=(setpriv --pdeathsig KILL); }
# keep LOG COMMAND...: starts a helper in the background, its input $keep_input (or nothing);
# its process id (the program's own, through the execs) goes into kept_pid.
keep() {
    local logfile=$1
    shift
    keep_prefix
    "${prefix[@]}" "$@" <"${keep_input:-/dev/null}" >"$logfile" 2>&1 &
    kept_pid=$!
    harness_pids+=("$kept_pid")
}

# watchdog SECONDS: ends the test (and so runs the clean-up) before ctest would kill it, and
# says what the test was stuck in; its sleep dies with it. The shell acts on the signal only
# when its command in hand returns, and a command substitution returns only when every
# program writing into it has ended, so everything below the shell (a hung driver, say) is
# ended too.
watchdog() {
    setpriv --pdeathsig KILL bash -c 'setpriv --pdeathsig KILL sleep "$1" || exit
    below() { local child; for child in $(ps -o pid= --ppid "$1"); do [ "$child" = $$ ] || { echo "$child"; below "$child"; }; done; }
    stuck=$(below "$2")
    echo "[$(date +%T)] FAIL: the test still ran after $1 s, in:" >&2
    [ -z "$stuck" ] || ps -o pid=,etimes=,args= -p "$(echo $stuck)" >&2
    kill -TERM "$2" $stuck 2>/dev/null' watchdog "$1" $$ </dev/null >&2 &
    harness_pids+=($!)
}

# finished PID SECONDS: waits for a program begun in the background and puts its exit code
# into exit_code; fails if it still runs after the time. Not in a subshell: only this shell
# can collect its children.
finished() {
    local pid=$1
    poll "$2" eval "! kill -0 $pid" || return 1
    exit_code=0
    wait "$pid" || exit_code=$?
}
