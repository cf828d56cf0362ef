#!/usr/bin/env bash
# What floods of window reports do to tarnwell on KWin: frames a second (the overlay's
# commits, counted in WAYLAND_DEBUG's log) while the flood lasts and the seconds a SIGTERM
# then takes, for each program given, one after the other in one sitting. The floods:
#   burst    a stand-in for KWin (tests/linux/wayland/fake_kwin.py) on a bus of its own sends
#            30 reports of 12 MB at once
#   flood    it keeps 30 reports of 50 KB (empty windows) waiting at all times
#   windows  the real KWin with 1,000 windows, one raised every 0.5 s by a script
# Usage: bench/kwin-flood.sh PROGRAM... (KWIN_FLOOD_CASES chooses the floods,
# KWIN_FLOOD_SECONDS the measurement, default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: bench/kwin-flood.sh PROGRAM..." >&2; exit 2; }
seconds=${KWIN_FLOOD_SECONDS:-10}

if [ -z "${KWIN_FLOOD_CASE:-}" ]; then
    printf '%-8s %-60s %8s %9s %8s %10s\n' flood program frames/s cpu_s/s kwin_s/s sigterm_s
    for flood in ${KWIN_FLOOD_CASES:-none burst flood windows}; do
        for program in "$@"; do
            KWIN_FLOOD_CASE=$flood bash "$0" "$(realpath "$program")"
        done
    done
    exit 0
fi

export WAYLAND_HELPERS=$PWD/build/native/tests/linux/wayland TEST_OUTPUT=${TMPDIR:-/tmp}/tarnwell-kwin-flood
export HARNESS_COMPOSITOR=kwin KWIN_COMPOSE=Q HARNESS_LIMIT=$((seconds * 3 + 200))
tests=$PWD/tests/linux/wayland
source tests/linux/wayland/harness.sh
cp "$1" "$bin_dir/tarnwell"

case $KWIN_FLOOD_CASE in
none) ;;
burst | flood)
    keep "$harness_dir/bus.log" dbus-daemon --config-file="$tests/windows-bus.conf" --nofork \
        --address="unix:path=$run_dir/flood-bus"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$run_dir/flood-bus
    poll 10 busctl --user list || fail "no bus for the flood"
    if [ "$KWIN_FLOOD_CASE" = burst ]; then
        keep "$harness_dir/fake.log" /usr/bin/python3 "$tests/fake_kwin.py" burst windows 12000000 30
    else
        keep "$harness_dir/fake.log" /usr/bin/python3 "$tests/fake_kwin.py" flood empty 50000 30
    fi
    poll 60 grep -q ready "$harness_dir/fake.log" || fail "the stand-in did not start"
    ;;
windows)
    keep "$harness_dir/many.log" env QT_QPA_PLATFORM=wayland /usr/bin/python3 "$tests/kwin_many.py" 1000 120 80
    poll 120 grep -q shown "$harness_dir/many.log" || fail "the windows did not show"
    sleep 5
    ;;
esac

keep "$harness_dir/tarnwell.out" env WAYLAND_DEBUG=client "$bin_dir/tarnwell"
tarnwell_pid=$kept_pid
poll 60 busctl --user status org.tarnwell.Windows || fail "tarnwell did not follow the windows"
case $KWIN_FLOOD_CASE in
none) ;;
burst | flood) poll 60 grep -q " of reports " "$harness_dir/fake.log" || fail "no flood" ;;
windows)
    cat >"$harness_dir/raise.js" <<'JS'
const all = workspace.clientList();
let next = 0;
const timer = new QTimer();
timer.interval = 500;
timer.timeout.connect(() => { workspace.activeClient = all[next++ % all.length]; });
timer.start();
JS
    scripting loadScript ss "$harness_dir/raise.js" raise >/dev/null
    scripting start
    ;;
esac
commits() { grep -c 'wl_surface@[0-9]*\.commit()' "$harness_dir/tarnwell.out" || true; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
read -r t0 _ </proc/uptime
c0=$(commits) p0=$(ticks "$tarnwell_pid") k0=$(ticks "$compositor_pid")
sleep "$seconds"
read -r t1 _ </proc/uptime
c1=$(commits) p1=$(ticks "$tarnwell_pid") k1=$(ticks "$compositor_pid")
kill -TERM "$tarnwell_pid"
read -r asked _ </proc/uptime
for _ in $(seq 1200); do
    kill -0 "$tarnwell_pid" 2>/dev/null || break
    sleep 0.1
done
read -r ended _ </proc/uptime
kill -0 "$tarnwell_pid" 2>/dev/null && ended=never
awk -v flood="$KWIN_FLOOD_CASE" -v program="$1" -v c="$((c1 - c0))" -v p="$((p1 - p0))" -v k="$((k1 - k0))" \
    -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v a="$asked" -v e="$ended" 'BEGIN {
    d = t1 - t0
    printf "%-8s %-60s %8.1f %9.2f %8.2f %10s\n", flood, program, c / d, p / hz / d, k / hz / d,
        e == "never" ? ">120" : sprintf("%.1f", e - a) }'
