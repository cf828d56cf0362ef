#!/usr/bin/env bash
# tarnwell on a headless KWin when its window script goes: unloaded through KWin's Scripting
# interface behind the program's back, it is loaded again and the windows followed (a moved
# window gets its snow where it went); KWin gone from the bus (a stand-in for KWin on a bus of
# its own that ends, then comes back; the real KWin cut off by the bus for a message past its
# size limit), the program says so once, goes on snowing, follows the windows again when
# KWin is back, and ends cleanly.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=kwin HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/program_harness.sh"

start_desktop
start_tarnwell
poll 10 instance_running || fail "tarnwell did not start: $(cat "$harness_dir/tarnwell.out")"
snow_on_window() {
    shot "$harness_dir/snow.ppm"
    here=$(snow_above "$harness_dir/snow.ppm" "$left" "$top" "$frame_width")
    [ "$here" -ge 100 ]
}
poll 60 snow_on_window || fail "no snow on the window: $here pixels"

# Unloaded behind its back: loaded again, and the window's move is followed.
scripting unloadScript s tarnwell-windows | grep -qx "b true" || fail "the script was not loaded to unload"
poll 20 eval 'scripting isScriptLoaded s tarnwell-windows | grep -qx "b true"' || fail "the script was not loaded again"
poll 10 grep -q "KWin's window script was unloaded: loading it again" "$harness_dir/tarnwell.out" ||
    fail "tarnwell said nothing of it: $(cat "$harness_dir/tarnwell.out")"
move_window 400 550
poll 20 frame_at 550 || fail "the window did not move: $(window_frame)"
read -r left top frame_width _ < <(window_frame)
poll 40 snow_on_window || fail "no snow on the moved window after the script came back: $here pixels"
log "the script unloaded and loaded again: $here snow pixels on the moved window's edge"
kill -TERM "$tarnwell_pid"
expect_exit 0 "SIGTERM"

# KWin's stand-in on a bus of its own ends, and another takes its place.
keep "$harness_dir/bus.log" dbus-daemon --config-file="$(dirname "$0")/windows-bus.conf" --nofork \
    --address="unix:path=$run_dir/own-bus"
own_bus=unix:path=$run_dir/own-bus
poll 10 env DBUS_SESSION_BUS_ADDRESS="$own_bus" busctl --user list || fail "no bus of its own: $(cat "$harness_dir/bus.log")"
fake() {
    DBUS_SESSION_BUS_ADDRESS=$own_bus keep "$harness_dir/$1.log" /usr/bin/python3 "$(dirname "$0")/fake_kwin.py" report
    fake_pid=$kept_pid
    poll 20 grep -q ready "$harness_dir/$1.log" || fail "the stand-in for KWin did not start: $(cat "$harness_dir/$1.log")"
}
fake first
: >"$harness_dir/tarnwell.out"
DBUS_SESSION_BUS_ADDRESS=$own_bus start_tarnwell
poll 20 grep -q "^start" "$harness_dir/first.log" || fail "tarnwell did not start the script: $(cat "$harness_dir/tarnwell.out")"
kill "$fake_pid"
poll 20 grep -q "KWin no longer answers on the session bus: windows are no longer followed" "$harness_dir/tarnwell.out" ||
    fail "tarnwell said nothing of KWin's going: $(cat "$harness_dir/tarnwell.out")"
fake second
poll 20 grep -q "^start" "$harness_dir/second.log" || fail "tarnwell did not load the script into the new KWin: $(cat "$harness_dir/second.log")"
grep -q "KWin answers again: following the windows again" "$harness_dir/tarnwell.out" ||
    fail "tarnwell did not say it follows the windows again: $(cat "$harness_dir/tarnwell.out")"
kill -TERM "$tarnwell_pid"
expect_exit 0 "SIGTERM"

# The real KWin cut off by the bus, which ends a connection that sends a message larger than
# its limit (32 MB by default). The test's own ways into KWin go with it: this comes last.
: >"$harness_dir/tarnwell.out"
start_tarnwell
poll 10 instance_running || fail "tarnwell did not start again: $(cat "$harness_dir/tarnwell.out")"
poll 20 eval 'scripting isScriptLoaded s tarnwell-windows | grep -qx "b true"' || fail "the script did not load"
cat >"$harness_dir/cut.js" <<'JS'
callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", "x".repeat(40 << 20));
JS
scripting loadScript ss "$harness_dir/cut.js" cut >/dev/null
scripting start
poll 30 eval '! busctl --user status org.kde.KWin' || fail "KWin is still on the bus"
said() { grep -c "KWin no longer answers on the session bus: windows are no longer followed" "$harness_dir/tarnwell.out" || true; }
poll 20 eval '[ "$(said)" = 1 ]' || fail "tarnwell said nothing of KWin's going: $(cat "$harness_dir/tarnwell.out")"
# Once, however long it lasts: a few more questions go unanswered.
sleep 5
[ "$(said)" = 1 ] || fail "tarnwell said it $(said) times: $(cat "$harness_dir/tarnwell.out")"
kill -0 "$tarnwell_pid" || fail "tarnwell ended without KWin on the bus: $(cat "$harness_dir/tarnwell.out")"
kill -0 "$compositor_pid" || fail "KWin ended: $(tail -n 5 "$harness_dir/kwin.log")"
kill -TERM "$tarnwell_pid"
expect_exit 0 "SIGTERM without KWin on the bus"
log "PASS"
