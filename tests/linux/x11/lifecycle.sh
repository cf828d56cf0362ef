# The overlay's life on one display: it waits for a compositor, a second start leaves one
# overlay, the compositor stopping and starting unmaps and maps it, a screen change rebuilds
# the canvas, --quit, a rival taking its selection and the signals end it with 0 and leave
# nothing behind, its pixels on screen are the canvas's, and a lost connection ends it with 1.
HARNESS_COMPOSITOR=0
source "$(dirname "$0")/harness.sh"

overlay_size() { xwininfo -id "$(overlay_id)" | awk '/^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print w "x" h}'; }
xterm_window 300 200
xterm_pid=$kept_pid

# Waiting for a compositor the frame tick is off, as when paused: --quit and another client
# taking the instance's selection end the program at once, not at the next event.
for way in --quit takeover; do
    start_tarnwell
    poll 10 eval '[ "$(overlay_windows)" = 1 ]' || fail "no overlay window"
    sleep 1
    case $way in
    --quit) "$TARNWELL" --quit || fail "--quit failed" ;;
    takeover) window_unlisted=1 window rival 0 0 10 10 override "own=_TARNWELL_S0" ;;
    esac
    finished "$tarnwell_pid" 5 || fail "$way did not end the overlay waiting for a compositor"
    [ "$exit_code" = 0 ] || fail "after $way the overlay exited with $exit_code"
    [ "$(overlay_windows)" = 0 ] || fail "the overlay window stayed after $way"
    [ "$way" = takeover ] && kill "$kept_pid"
done
: >"$harness_dir/tarnwell.log"

start_tarnwell
poll 10 eval '[ "$(overlay_windows)" = 1 ]' || fail "no overlay window"
sleep 1
overlay_mapped && fail "the overlay is mapped without a compositor"
grep -q 'no compositing manager' "$harness_dir/tarnwell.log" || fail "no word about the missing compositor"
start_compositor
poll 5 overlay_mapped || fail "the overlay did not map when the compositor came"

# A second start ends at once with 0 and leaves the first alone.
"$TARNWELL" </dev/null >"$harness_dir/second.log" 2>&1 &
second=$!
finished "$second" 5 || fail "the second start did not end"
[ "$exit_code" = 0 ] || fail "the second start exited with $exit_code"
[ "$(overlay_windows)" = 1 ] || fail "$(overlay_windows) overlay windows after a second start"

stop_compositor
poll 3 bash -c '! overlay_mapped' || fail "the overlay stayed mapped without the compositor"
start_compositor
poll 5 overlay_mapped || fail "the overlay did not map when the compositor came back"
[ "$(grep -c 'no compositing manager' "$harness_dir/tarnwell.log")" = 1 ] || fail "the missing compositor was told more than once"

# Xvfb takes new sizes only below the one it started with.
xrandr --newmode 1280x720 0 1280 0 0 0 720 0 0 0
xrandr --addmode screen 1280x720
for size in 1280x720 1600x900; do
    xrandr --output screen --mode "$size"
    poll 10 bash -c "[ \"\$(xwininfo -id $(overlay_id) | awk '/^ *Width/ {w = \$2} /^ *Height/ {h = \$2} END {print w \"x\" h}')\" = $size ]" ||
        fail "after the change to $size the overlay is $(overlay_size)"
done
kill -0 "$tarnwell_pid" || fail "the overlay ended after the screen changes"

"$TARNWELL" --quit || fail "--quit failed"
finished "$tarnwell_pid" 5 || fail "--quit did not end the overlay"
[ "$exit_code" = 0 ] || fail "after --quit the overlay exited with $exit_code"
[ "$(overlay_windows)" = 0 ] || fail "the overlay window stayed after --quit"
"$TARNWELL" --quit 2>/dev/null && fail "--quit with nothing running reported success"

# A screen number past the display's last screen is refused.
code=0
DISPLAY="$DISPLAY.3" "$TARNWELL" </dev/null >"$harness_dir/screen.log" 2>&1 || code=$?
[ "$code" = 1 ] || fail "on a screen that is not there the program exited with $code: $(cat "$harness_dir/screen.log")"
grep -q 'no screen 3' "$harness_dir/screen.log" || fail "no word about the missing screen: $(cat "$harness_dir/screen.log")"

# What the server shows is what was drawn: the window read back after frames of snow
# falling on the xterm equals the canvas.
timeout 30 "$TARNWELL" --selftest-readback 150 >"$harness_dir/readback.out" 2>&1 || fail "read back: $(cat "$harness_dir/readback.out")"
log "$(cat "$harness_dir/readback.out")"
drawn=$(sed -n 's/.* drawn=\([0-9]*\).*/\1/p' "$harness_dir/readback.out")
[ "${drawn:-0}" -ge 1000 ] || fail "the read-back frame had hardly any snow"

# With nothing to settle on, frames go out as the areas they drew, without the search for
# what changed; a window that comes halfway brings the search back. Each time what the
# server shows is the canvas.
kill "$xterm_pid"
poll 10 eval '! xdotool search --name "^snowterm$" >/dev/null' || fail "xterm did not go"
for late in none window; do
    timeout 30 "$TARNWELL" --selftest-readback 150 >"$harness_dir/readback-$late.out" 2>&1 &
    readback_pid=$!
    if [ "$late" = window ]; then
        sleep 2
        window late 500 300 400 200
    fi
    wait "$readback_pid" || fail "read back with $late coming: $(cat "$harness_dir/readback-$late.out")"
    log "$late coming: $(grep readback "$harness_dir/readback-$late.out")"
done

# SIGTERM: exit 0, no window, no shared memory segment (of its own: other programs on the
# machine may have theirs). The SysV segment, taken here instead of a memfd, is marked for
# removal while the program still runs.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid' | wc -l; }
segment_marked() {
    local id
    id=$(ipcs -m -p | awk -v pid="$1" '$3 == pid {print $1; exit}')
    [ -n "$id" ] && ipcs -m | awk -v id="$id" '$2 == id' | grep -q dest
}
TARNWELL_TEST_SYSV_SHM=1 start_tarnwell
poll 5 overlay_mapped || fail "the overlay did not map"
sleep 1
[ "$(segments_of "$tarnwell_pid")" = 1 ] || fail "no SysV segment of its own: $(ipcs -m -p)"
segment_marked "$tarnwell_pid" || fail "the segment is not marked for removal: $(ipcs -m)"
kill -TERM "$tarnwell_pid"
finished "$tarnwell_pid" 5 || fail "SIGTERM did not end the overlay"
[ "$exit_code" = 0 ] || fail "after SIGTERM the overlay exited with $exit_code"
[ "$(overlay_windows)" = 0 ] || fail "the overlay window stayed after SIGTERM"
[ "$(segments_of "$tarnwell_pid")" = 0 ] || fail "a shared memory segment was left: $(ipcs -m -p)"

# SIGINT and SIGHUP likewise.
for signal in INT HUP; do
    start_tarnwell
    poll 5 overlay_mapped || fail "the overlay did not map"
    kill -"$signal" "$tarnwell_pid"
    finished "$tarnwell_pid" 5 || fail "SIG$signal did not end the overlay"
    [ "$exit_code" = 0 ] || fail "after SIG$signal the overlay exited with $exit_code"
    [ "$(overlay_windows)" = 0 ] || fail "the overlay window stayed after SIG$signal"
done

# The X server going away ends the overlay with 1 and a word why.
start_tarnwell
poll 5 overlay_mapped || fail "the overlay did not map"
: >"$harness_dir/tarnwell.log"
kill -KILL "$server_pid"
finished "$tarnwell_pid" 5 || fail "the overlay outlived its X server"
[ "$exit_code" = 1 ] || fail "after losing the X server the overlay exited with $exit_code"
grep -q 'lost the connection' "$harness_dir/tarnwell.log" || fail "no word about the lost connection: $(cat "$harness_dir/tarnwell.log")"
