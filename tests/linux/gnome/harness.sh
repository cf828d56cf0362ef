# harness.sh TEST.py ARGUMENTS...: runs a Python test against a headless gnome-shell of its
# own: private system and session buses, a display manager stand-in on the system bus (the
# shell offers a lock screen only where one answers), private HOME and XDG folders, settings
# in a keyfile, and the extension under test beside the tests' unsafe-mode one (which opens
# org.gnome.Shell.Eval and screenshots to the tests). Everything it starts ends with it.
#
# From ctest: EXTENSION (the built extension's folder, as the package installs it),
# TEST_OUTPUT (kept logs and screenshots). Optional: GNOME_MONITORS (side by side, GNOME_MONITOR_SIZE
# (default 1600x900) each, default 1), GNOME_EXTENSIONS (more installed extensions' UUIDs to enable),
# GNOME_LIMIT (seconds before the watchdog ends the test, default 150), GNOME_SESSION=x11 (the
# shell as the X11 compositor of an Xvfb of one monitor, instead of headless on Wayland).
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/common.sh" gnome
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../harness/display.sh"
harness_kept+=("*.png")
watchdog "${GNOME_LIMIT:-150}"

run_dir=$harness_dir/run
mkdir -m 700 "$run_dir"
mkdir -p "$harness_dir"/{home,config/glib-2.0/settings,data/gnome-shell/extensions,cache}
export HOME=$harness_dir/home XDG_RUNTIME_DIR=$run_dir XDG_CONFIG_HOME=$harness_dir/config \
    XDG_DATA_HOME=$harness_dir/data XDG_CACHE_HOME=$harness_dir/cache GSETTINGS_BACKEND=keyfile \
    TEST_SHOTS=$harness_dir
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS

# bus NAME: a dbus-daemon with the tests' rules (no service files) on $run_dir/NAME.
bus() {
    keep "$harness_dir/$1.log" dbus-daemon --nofork --config-file="$here/../freedesktop/session-bus.conf" \
        --address="unix:path=$run_dir/$1"
    poll 10 test -S "$run_dir/$1" || fail "the $1 did not start: $(cat "$harness_dir/$1.log")"
}
# The session bus outlives the shell, as in a session.
bus system-bus
bus session-bus
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$run_dir/system-bus DBUS_SESSION_BUS_ADDRESS=unix:path=$run_dir/session-bus
keep "$harness_dir/display-manager.log" /usr/bin/python3 "$here/display_manager.py"
poll 10 busctl --address="$DBUS_SYSTEM_BUS_ADDRESS" status org.gnome.DisplayManager ||
    fail "the display manager stand-in did not start: $(cat "$harness_dir/display-manager.log")"

uuid=$(basename "$EXTENSION")
cp -r "$EXTENSION" "$here/unsafe-mode@tests.tarnwell.example" "$XDG_DATA_HOME/gnome-shell/extensions/"
enabled="'$uuid', 'unsafe-mode@tests.tarnwell.example'"
for extra in ${GNOME_EXTENSIONS:-}; do enabled+=", '$extra'"; done
# No welcome tour, no animations to wait for.
cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<KEYFILE
[org/gnome/shell]
enabled-extensions=[$enabled]
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/interface]
enable-animations=false
KEYFILE

if [ "${GNOME_SESSION:-wayland}" = x11 ]; then
    start_xvfb "${GNOME_MONITOR_SIZE:-1600x900}"
    keep "$harness_dir/gnome-shell.log" gnome-shell --x11
    session=(GDK_BACKEND=x11 XDG_SESSION_TYPE=x11)
else
    monitors=()
    for _ in $(seq "${GNOME_MONITORS:-1}"); do monitors+=(--virtual-monitor "${GNOME_MONITOR_SIZE:-1600x900}"); done
    keep "$harness_dir/gnome-shell.log" gnome-shell --headless --wayland --no-x11 "${monitors[@]}"
    session=(WAYLAND_DISPLAY=wayland-0 GDK_BACKEND=wayland)
fi
shell_pid=$kept_pid
export SHELL_PID=$shell_pid "${session[@]}"
# shell_says JS: whether the shell's answer to JS is true.
shell_says() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1" 2>/dev/null |
        grep -qx "(true, 'true')"
}
# Up once its start-up is over; it starts in the overview.
poll 60 shell_says 'Main.layoutManager._startingUp === false' ||
    fail "gnome-shell did not start: $(tail -n 20 "$harness_dir/gnome-shell.log")"
poll 20 shell_says 'Main.overview.hide(); !Main.overview.visible' || fail "the overview stays open"

log "gnome-shell is up; running $*"
/usr/bin/python3 "$@" 2>&1 | tee -a "$harness_dir/test.log"
# Whatever the test did, nothing in the extension may have thrown: a JavaScript error's
# stack names the extension's files.
! grep -n -B 2 "extensions/$uuid/" "$harness_dir/gnome-shell.log" >&2 || fail "the extension threw (above)"
