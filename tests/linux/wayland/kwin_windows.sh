# KWin's window source on a headless KWin (two 1600x900 outputs side by side, two virtual
# desktops): a plain window with Breeze's title bar, a dock, a minimised window, one on the
# other desktop, one maximised on the second output, then full screen, and a GTK combo box's
# open list; the script unloaded when the source ends, and reports from anyone but KWin
# refused.
source "$(dirname "$0")/kwin.sh"
source "$(dirname "$0")/windows_harness.sh"

run_dir=$harness_dir/run
mkdir -m 700 "$run_dir"
start_kwin 1600 900 --output-count 2

# count_windows N: a scan sees at least N windows.
count_windows() {
    "$WINDOWS_DUMP" kwin "$harness_dir/count.tarn" "$harness_dir/count.dump" >/dev/null &&
        [ "$(grep -c '^window' "$harness_dir/count.tarn")" -ge "$1" ]
}
# The window line in NAME.tarn whose frame is W wide.
wide() { awk -v w="$2" '/^window/ && $6 - $4 == w' "$harness_dir/$1.tarn"; }

# A script left loaded by a program that crashed: the source replaces it (KWin refuses a
# second script of the same name).
echo 'callDBus("org.tarnwell.Windows", "/Windows", "org.tarnwell.Windows", "Report", "{}");' >"$harness_dir/left.js"
scripting loadScript ss "$harness_dir/left.js" tarnwell-windows | grep -qx "i [0-9]*" || fail "the leftover script did not load"
busctl --user call org.kde.KWin /VirtualDesktopManager org.kde.KWin.VirtualDesktopManager createDesktop us 1 two ||
    fail "no second desktop"
keep "$harness_dir/dock.log" /usr/bin/python3 "$TEST_WINDOWS/kwin_dock.py"
for w in "plain 500 300" "hidden 420 260" "away 380 240" "second 460 280" "full 300 200"; do
    set -- $w
    keep "$harness_dir/win-$1.log" /usr/bin/python3 "$TEST_WINDOWS/kwin_testwin.py" "$@"
done
keep "$harness_dir/combo.log" /usr/bin/python3 "$TEST_WINDOWS/kwin_combo.py"
combo_pid=$kept_pid
poll 30 count_windows 8 || fail "the windows did not appear: $(cat "$harness_dir/count.tarn" 2>/dev/null)"

# Breeze's title bar: the frame is taller than the 300-pixel client area.
kwin_do 'find("plain").frameGeometry = {x: 200, y: 150, width: 500, height: find("plain").frameGeometry.height};
find("hidden").minimized = true;
const away = find("away");
if (typeof workspace.windowList === "function") away.desktops = [workspace.desktops[1]]; else away.desktop = 2;
const second = find("second");
second.frameGeometry = {x: 1700, y: 100, width: second.frameGeometry.width, height: second.frameGeometry.height};
second.setMaximize(true, true);'
maximised() { "$WINDOWS_DUMP" kwin "$harness_dir/count.tarn" "$harness_dir/count.dump" >/dev/null &&
    grep -q "^window [0-9]* wayland 1600 0 3200 " "$harness_dir/count.tarn"; }
poll 20 maximised || fail "the window was not maximised on the second output: $(cat "$harness_dir/count.tarn")"

scan kwin desktop
[ "$scan_fullscreen" = 0 ] || fail "full screen without a full-screen window"
head -n 2 "$harness_dir/desktop.tarn" | grep -qx "screen 3200 900" || fail "the layout: $(sed -n 2p "$harness_dir/desktop.tarn")"
plain=$(grep "^window [0-9]* wayland 200 150 700 " "$harness_dir/desktop.tarn") || fail "no plain window: $(cat "$harness_dir/desktop.tarn")"
read -r _ plain _ _ _ _ plain_bottom _ <<<"$plain"
[ $((plain_bottom - 150)) -gt 300 ] || fail "the plain window's frame has no title bar: $plain"
dock=$(grep "^window [0-9]* Shell_TrayWnd " "$harness_dir/desktop.tarn") || fail "the dock is no taskbar: $(cat "$harness_dir/desktop.tarn")"
read -r _ dock _ <<<"$dock"
hidden=$(wide desktop 420)
away=$(wide desktop 380)
second=$(grep "^window [0-9]* wayland 1600 0 3200 " "$harness_dir/desktop.tarn")
grep -q " minimised " <<<"$hidden" || fail "the minimised window: $hidden"
grep -q " cloaked " <<<"$away" || fail "the window on the other desktop: $away"
grep -q " monitor=0$" <<<"$second" || fail "the maximised window's monitor: $second"
[ "$(ledges desktop "$plain")" -ge 1 ] || fail "no ledge on the plain window"
[ "$(ledges desktop "$(awk '{print $2}' <<<"$second")")" -ge 1 ] || fail "no ledge on the maximised window"
grep -q "^ledge window=$dock .* taskbar=1 " "$harness_dir/desktop.dump" || fail "no taskbar ledge on the dock"
for line in "$hidden" "$away"; do
    [ "$(ledges desktop "$(awk '{print $2}' <<<"$line")")" = 0 ] || fail "a ledge on $line"
done
# The combo box's open list, where KWin has it: no ledge, no snow.
kwin_do 'const list = all.find(w => w.popupWindow); const f = list.frameGeometry;
print("combo list " + [f.x, f.y, f.x + f.width, f.y + f.height].join(" "));'
poll 10 grep -q "combo list" "$harness_dir/kwin.log" || fail "KWin has no open combo list: $(cat "$harness_dir/combo.log")"
read -r _ _ list_box < <(grep -o "combo list .*" "$harness_dir/kwin.log" | tail -n 1)
list=$(grep "^window [0-9]* wayland $list_box " "$harness_dir/desktop.tarn") || fail "no combo list at $list_box: $(cat "$harness_dir/desktop.tarn")"
grep -q " tool " <<<"$list" || fail "the combo list is a window of its own: $list"
[ "$(ledges desktop "$(awk '{print $2}' <<<"$list")")" = 0 ] || fail "a ledge on the combo list: $list"
# It stays above a full-screen window: closed before that part.
kill "$combo_pid"
list_gone() { "$WINDOWS_DUMP" kwin "$harness_dir/count.tarn" "$harness_dir/count.dump" >/dev/null &&
    ! grep -q "^window [0-9]* wayland $list_box " "$harness_dir/count.tarn"; }
poll 10 list_gone || fail "the combo list stayed after its program ended"

kwin_do 'const full = find("full"); full.fullScreen = true;
if (typeof workspace.windowList === "function") workspace.activeWindow = full; else workspace.activeClient = full;'
poll 20 bash -c '[ "$("$WINDOWS_DUMP" kwin "$0/fs.tarn" "$0/fs.dump")" = fullscreen=1 ]' "$harness_dir" ||
    fail "the active full-screen window is not seen as such"
scan kwin fullscreen
sed -n 4p "$harness_dir/fullscreen.tarn" | grep -q " wayland [0-9]* 0 [0-9]* 900 " ||
    fail "the full-screen window is not in front: $(sed -n 4p "$harness_dir/fullscreen.tarn")"

scripting isScriptLoaded s tarnwell-windows | grep -qx "b false" || fail "the window script outlived its source"
# Only KWin's reports count.
keep "$harness_dir/follow.log" "$WINDOWS_DUMP" kwin --follow 60
poll 10 grep -q "^scan" "$harness_dir/follow.log" || fail "the follower did not start"
if busctl --user call org.tarnwell.Windows /Windows org.tarnwell.Windows Report s '{"windows":[]}' 2>"$harness_dir/forged.log"; then
    fail "a report from another client was taken"
fi
grep -q "Access denied" "$harness_dir/forged.log" || fail "the forged report: $(cat "$harness_dir/forged.log")"
log "KWin: $(grep -c '^window' "$harness_dir/desktop.tarn") windows, $(grep -c '^ledge' "$harness_dir/desktop.dump") ledges; scan and driver agree"
