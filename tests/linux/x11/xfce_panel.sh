# tarnwell under a real xfce4-panel at the top of the desktop, on a private bus
# (xfce_panel_test.py): no settled snow in the panel's rows, a maximised window's snow across
# its title bar, and a left click on the tray icon opening the menu.
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH="$here/../freedesktop" bash "$here/../freedesktop/private_bus.sh" /usr/bin/python3 "$here/xfce_panel_test.py" \
    "$TARNWELL" "$X11_HELPERS" >"$harness_dir/desktop.log" 2>&1 || { cat "$harness_dir/desktop.log" >&2; fail "see the lines above"; }
grep '^\[[0-9:]*\] ' "$harness_dir/desktop.log" >&2 || true
log "passed"
