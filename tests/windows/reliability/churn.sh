# Minutes of a churning desktop under the overlay: windows open, move, resize, minimise and
# close ten times a second. The overlay keeps up and ends with no more GDI objects or memory
# than after the first seconds. 90 seconds by default; RELIABILITY_CHURN_SECONDS=600 for the
# long run (ctest -R reliability-churn).
churn_seconds=${RELIABILITY_CHURN_SECONDS:-90}
HARNESS_LIMIT=$((churn_seconds + 120))
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/usage.sh"

start snow "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
start churner "$WINTEST_EXE" churn "$churn_seconds" 2026
wintest wait-window 20000 Tarnwell.Test.Churn || fail "the churning windows did not appear"

sleep 10
measure
before=$usage_now
finished "$churner" $((churn_seconds + 30)) || fail "the churn did not end"
[ "$exit_code" = 0 ] || fail "the churn ended with $exit_code"
alive "$snow"
sleep 1
measure
no_growth "$before" "$usage_now" "$churn_seconds seconds of churn"
log "passed"
