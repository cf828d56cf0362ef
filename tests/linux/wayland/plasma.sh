#!/usr/bin/env bash
# tarnwell under a real Plasma shell (plasmashell) on a headless KWin: a left click on its
# tray icon opens its menu, and the tray menu, Plasma's notifications and its launcher stay
# above the snow (plasma_clicks.py).
# From ctest, besides harness.sh's: TARNWELL (the program).
HARNESS_COMPOSITOR=kwin HARNESS_LIMIT=230
# Without KWin's blur and contrast Plasma draws its panels and popups opaque: the snow under
# them does not show through, and a shot of them is the same as the next.
HARNESS_KWINRC=$'[Plugins]\nblurEnabled=false\ncontrastEnabled=false'
source "$(dirname "$0")/harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${TARNWELL:-}" ] || fail "TARNWELL names no program"
cp "$TARNWELL" "$bin_dir/tarnwell"

# Plasma's session around KWin's. plasmashell stops at once without the activity manager,
# and its tray's watcher lives in kded5: both first, each polled until it is on the bus.
session=(env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME"
    XDG_DATA_HOME="$XDG_DATA_HOME" QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
    KDE_SESSION_VERSION=5)
keep "$harness_dir/activities.log" "${session[@]}" /usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd
keep "$harness_dir/kded.log" "${session[@]}" kded5
poll 60 busctl --user status org.kde.ActivityManager || fail "no activity manager: $(tail -n 5 "$harness_dir/activities.log")"
poll 60 busctl --user status org.kde.kded5 || fail "no kded5: $(tail -n 5 "$harness_dir/kded.log")"
keep "$harness_dir/plasma.log" "${session[@]}" plasmashell --no-respawn

PYTHONPATH="$here/../freedesktop:$here" /usr/bin/python3 "$here/plasma_clicks.py" "$bin_dir/tarnwell" \
    "$bin_dir/wayland-pointer" "$work_dir" >"$harness_dir/plasma-test.log" 2>&1 ||
    { cat "$harness_dir/plasma-test.log" >&2; fail "see the lines above"; }
grep '^\[[0-9:]*\] ' "$harness_dir/plasma-test.log" >&2 || true
log "PASS"
