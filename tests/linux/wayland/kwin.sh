# Sourced first by every test on a headless KWin (through harness.sh or windows_harness.sh):
# the test runs again inside a private session bus (KWin's D-Bus API is the tests' way in),
# and gets start_kwin and kwin_do. Uses the sourcing harness's keep, poll, fail and
# harness_dir.
if [ -z "${KWIN_TEST_BUS:-}" ]; then
    exec dbus-run-session --config-file="$(dirname "${BASH_SOURCE[0]}")/windows-bus.conf" -- \
        env KWIN_TEST_BUS=1 bash "$0" "$@"
fi

# start_kwin WIDTH HEIGHT [KWIN ARGUMENTS...]: a headless KWin (virtual outputs of that size
# side by side) on the socket wayland-kwin in $run_dir, its id in kwin_pid, once its scripting
# object is up. KWIN_COMPOSE chooses the compositor (Q, QPainter, by default; screenshots need
# O2, OpenGL on llvmpipe). Screenshots and fake input are granted to every client: KWin hides
# fake input from a client without an installed desktop file naming it, which test tools have
# not (the overlay itself binds nothing restricted).
# KWin's environment (private HOME and XDG folders: KWin writes its kwinrc there) is exported
# for the test's clients too, with WAYLAND_DISPLAY. HARNESS_KWINRC, when set, is the kwinrc
# KWin starts with.
start_kwin() {
    local width=$1 height=$2
    shift 2
    mkdir -p "$harness_dir"/kwin/{config,cache,data}
    [ -z "${HARNESS_KWINRC:-}" ] || printf '%s\n' "$HARNESS_KWINRC" >"$harness_dir/kwin/config/kwinrc"
    export HOME=$harness_dir/kwin XDG_RUNTIME_DIR=$run_dir XDG_CONFIG_HOME=$harness_dir/kwin/config \
        XDG_CACHE_HOME=$harness_dir/kwin/cache XDG_DATA_HOME=$harness_dir/kwin/data QT_QPA_PLATFORM=wayland
    unset DISPLAY WAYLAND_DISPLAY
    # The installed binary carries a file capability that this sandbox's bounding set lacks
    # (exec fails with EPERM); a plain copy runs.
    cp /usr/bin/kwin_wayland "$harness_dir/kwin/kwin_wayland"
    # Named one by one: harness.sh starts its programs in an empty environment.
    keep "$harness_dir/kwin.log" env HOME="$HOME" XDG_RUNTIME_DIR="$run_dir" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
        XDG_CACHE_HOME="$XDG_CACHE_HOME" XDG_DATA_HOME="$XDG_DATA_HOME" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        QT_QPA_PLATFORM=wayland KWIN_COMPOSE="${KWIN_COMPOSE:-Q}" KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "$harness_dir/kwin/kwin_wayland" --virtual --width "$width" --height "$height" "$@" \
        --socket wayland-kwin --no-lockscreen --no-global-shortcuts --no-kactivities
    kwin_pid=$kept_pid
    # KWin takes its bus name before it has put up its scripting object.
    poll 30 bash -c "[ -S $run_dir/wayland-kwin ] && busctl --user introspect org.kde.KWin /Scripting org.kde.kwin.Scripting" ||
        fail "KWin did not start: $(tail -n 5 "$harness_dir/kwin.log")"
    export WAYLAND_DISPLAY=wayland-kwin
}

scripting() { busctl --user call org.kde.KWin /Scripting org.kde.kwin.Scripting "$@"; }
# kwin_do JS: runs a one-off script in KWin; `find(caption)` finds a window.
kwin_do() {
    local file=$harness_dir/do.js
    cat >"$file" <<JS
const all = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
function find(caption) { return all.find(w => w.caption === caption); }
$1
JS
    scripting unloadScript s do >/dev/null
    local id
    id=$(scripting loadScript ss "$file" do | awk '{print $2}')
    [ "${id:--1}" -ge 0 ] || fail "KWin did not load: $1"
    busctl --user call org.kde.KWin "/$id" org.kde.kwin.Script run || fail "KWin did not run: $1"
}
