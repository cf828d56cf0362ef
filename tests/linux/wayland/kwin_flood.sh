#!/usr/bin/env bash
# tarnwell on a headless KWin under a flood of window reports: on a session bus of its own,
# a stand-in for KWin (fake_kwin.py) keeps 30 reports waiting on the program at all times,
# each 50 KB of windows that are empty objects, which cost the most to read for their size
# (read one by one, they come faster than the program reads them). The frames go on (a
# canvas dump after its frames comes), and SIGTERM ends the program.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=kwin KWIN_COMPOSE=Q HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"

keep "$harness_dir/bus.log" dbus-daemon --config-file="$(dirname "$0")/windows-bus.conf" --nofork \
    --address="unix:path=$run_dir/flood-bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$run_dir/flood-bus
poll 10 busctl --user list || fail "no bus for the flood: $(cat "$harness_dir/bus.log")"
keep "$harness_dir/fake.log" /usr/bin/python3 "$(dirname "$0")/fake_kwin.py" flood empty 50000 30
poll 30 grep -q ready "$harness_dir/fake.log" || fail "the stand-in for KWin did not start: $(cat "$harness_dir/fake.log")"


frames=150
read -r started _ </proc/uptime
start_tarnwell --selftest-dump "$frames" "$work_dir/canvas.dump"
poll 60 grep -q "^flood of" "$harness_dir/fake.log" || fail "the flood did not start: $(cat "$harness_dir/fake.log")"

# Its frames go on: the dump comes once they have run and been shown.
poll 120 test -e "$work_dir/canvas.dump" || fail "tarnwell ran not $frames frames under the flood: $(tail -n 2 "$harness_dir/fake.log")"
read -r dumped _ </proc/uptime
log "the canvas after $frames frames came $(awk -v a="$started" -v b="$dumped" 'BEGIN { printf "%.1f", b - a }') s after the start;" \
    "$(grep '^sent' "$harness_dir/fake.log" | tail -n 1) reports"
kill -0 "$tarnwell_pid" || fail "tarnwell ended under the flood: $(cat "$harness_dir/tarnwell.out")"

read -r asked _ </proc/uptime
kill -TERM "$tarnwell_pid"
expect_exit 0 "SIGTERM under the flood"
read -r ended _ </proc/uptime
log "SIGTERM took $(awk -v a="$asked" -v b="$ended" 'BEGIN { printf "%.1f", b - a }') s under the flood"
log "PASS"
