# The single-instance name: held as a mutex (another copy runs) the program leaves at once
# with 0; taken by an object of another kind it cannot start and leaves with 1. Either way it
# shows no window.
source "$(dirname "$0")/../harness.sh"

name='Local\Tarnwell.Windows'
holding() { grep -q ready "$harness_dir/wintest.log"; }

for case in "mutex 0" "event 1"; do
    read -r kind expected <<<"$case"
    : >"$harness_dir/wintest.log"
    start holder "$WINTEST_EXE" hold-name 5000 "$kind" "$name"
    poll 10 holding || fail "the $kind could not be made"
    start overlay "$TARNWELL_EXE"
    finished "$overlay" 10 || fail "with the name held as $kind the program kept running"
    [ "$exit_code" = "$expected" ] || fail "with the name held as $kind the exit code was $exit_code, not $expected"
    [ -z "$(wintest find "$overlayClass")" ] || fail "a window was left after the start with $kind"
    log "the name held as $kind: exit code $exit_code"
    finished "$holder" 15 || fail "the $kind was held too long"
done
log "passed"
