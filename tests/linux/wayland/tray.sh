# The tray through a real host on headless sway: waybar, the only watcher and host on a
# private session bus, shows the program's item; every row of its menu is clicked there with
# a virtual pointer (tray_clicks.py).
# From ctest: TRAY_PROGRAM (the program under test), TRAY_PRINTS_WORLD (1 when it prints its
# world's changes, as shell-host does), TRAY_SHOWS_SNOW (1 when it draws the snow, as tarnwell
# does), ICON_TOOL, WAYLAND_HELPERS, TEST_OUTPUT.
HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
cp "$TRAY_PROGRAM" "$ICON_TOOL" "$bin_dir"/
# Shots of the open menu without the pointer over it.
swaymsg -q 'seat * hide_cursor 100' || fail "the cursor cannot be hidden"
# The bus is the test user's own, for waybar and the program run as that user.
as_user env PYTHONPATH="$here/../freedesktop" bash "$here/../freedesktop/private_bus.sh" \
    /usr/bin/python3 "$here/tray_clicks.py" "$bin_dir/$(basename "$TRAY_PROGRAM")" "${TRAY_PRINTS_WORLD:-0}" \
    "${TRAY_SHOWS_SNOW:-0}" "$bin_dir/$(basename "$ICON_TOOL")" "$bin_dir/wayland-pointer" "$work_dir" \
    >"$harness_dir/tray.log" 2>&1 || { grep -v '^\[20.*\] \[trace\]' "$harness_dir/tray.log" >&2; fail "see the lines above"; }
grep '^\[[0-9:]*\] ' "$harness_dir/tray.log" >&2 || true
log "passed"
