# Sourced by the window source tests on headless sway and KWin: the common harness
# (tests/harness/common.sh: a folder of the test's own, log and fail, a poll with a deadline,
# helpers that die with the test, a watchdog), and the scan compared with the driver.
#
# From ctest: WINDOWS_DUMP (the sources' dump tool), TARNWELL_SIM, TEST_WINDOWS (this
# folder), TEST_OUTPUT (a directory kept for logs).
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/common.sh" wayland
chmod 755 "$harness_dir"  # the compositor may run as the test user
harness_kept+=("*.tarn" "*.dump")
watchdog "${HARNESS_LIMIT:-150}"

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
