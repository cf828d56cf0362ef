#!/usr/bin/env bash
# Installing: declining changes nothing; a fresh install puts everything in place; installing
# over a running overlay closes it, replaces it and starts the new one, and leaves one of
# everything, all current, also when it is the installed uninstaller started without
# arguments; an overlay that will not close stops the install untouched, one that is slow to
# close is waited for.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/lib.sh"

log "declining the question, also when an unknown argument chose the install"
for arguments in "" "--uninstall now"; do
    run_setup decline $arguments
    answer 'Tarnwell Setup' 'Install Tarnwell for your Windows account?' no
    setup_exit 20 0
    expect_calls decline MessageBoxW RegSetValueExW RegSetKeyValueW ShellExecuteW -- "$install_question"
    expect_nothing
done

log "a fresh install"
install first
expect_installed
expect_calls first RegSetValueExW RegSetKeyValueW ShellExecuteW -- \
    "RegSetValueExW|DisplayName|0x1|$(text_bytes Tarnwell)" \
    "RegSetValueExW|DisplayVersion|0x1|$(text_bytes "$TARNWELL_VERSION")" \
    "RegSetValueExW|DisplayIcon|0x1|$(text_bytes "\"$program\",0")" \
    "RegSetValueExW|InstallLocation|0x1|$(text_bytes "$folder")" \
    "RegSetValueExW|UninstallString|0x1|$(text_bytes "\"$uninstaller\" --uninstall")" \
    "RegSetValueExW|NoModify|0x4|0x4" \
    "RegSetValueExW|NoRepair|0x4|0x4" \
    "RegSetKeyValueW|0xffffffff80000001|Software\\Microsoft\\Windows\\CurrentVersion\\Run|Tarnwell|0x1|$(text_bytes "\"$program\"")" \
    "ShellExecuteW|0x0|open|$program|0x0|$folder|0x1"

log "installing again over the running overlay, with stale values around"
first_overlay=$running_overlay
first_program=$(stat -c %i "$program_file")
wine reg add "$entry_key" /v DisplayVersion /t REG_SZ /d 0.9 /f </dev/null >/dev/null
wine reg add "$entry_key" /v DisplayIcon /t REG_SZ /d 'C:\old.exe,0' /f </dev/null >/dev/null
wine reg add "$run_key" /v Tarnwell /t REG_SZ /d '"C:\old.exe" --quiet' /f </dev/null >/dev/null
install second
expect_installed
[ "$running_overlay" != "$first_overlay" ] || fail "the overlay that ran before the install still runs"
[ "$(stat -c %i "$program_file")" != "$first_program" ] || fail "Tarnwell.exe was not replaced"

log "the installed uninstaller double-clicked, by another spelling of its path: it installs over itself"
before_overlay=$running_overlay
# Z: is the unix root, so this names the same file as the C: path.
SETUP="Z:${uninstaller_file//\//\\}" install itself
expect_installed
[ "$running_overlay" != "$before_overlay" ] || fail "the overlay that ran before the install still runs"

log "an overlay that ignores WM_CLOSE stops the install, and nothing changes"
wintest close 10000 "$overlayClass" >/dev/null || fail "the overlay did not quit on WM_CLOSE"
keep "$harness_dir/stubborn.log" wine "$WINTEST_EXE" stubborn 60000 "$overlayClass"
poll 20 grep -q ready "$harness_dir/stubborn.log" || fail "the stubborn window did not start"
disk_before=$(disk_state)
registry_before=$(registry_state)
run_setup stubborn
answer 'Tarnwell Setup' 'Install Tarnwell for your Windows account?' yes
answer 'Tarnwell Setup' 'Quit Tarnwell from the tray, then run Setup again.' ok
setup_exit 20 1
expect_calls stubborn MessageBoxW RegSetValueExW RegSetKeyValueW ShellExecuteW -- \
    "$install_question" "$(error_box 'Quit Tarnwell from the tray, then run Setup again.')"
[ "$(disk_state)" = "$disk_before" ] || fail "the stopped install changed the files"
[ "$(registry_state)" = "$registry_before" ] || fail "the stopped install changed the registry"
wintest post "$overlayClass" 0x12 >/dev/null || fail "the stubborn window is gone early"
wintest wait-gone 10000 "$overlayClass" >/dev/null || fail "the stubborn window did not end"

log "an overlay that takes 1.5 s to quit is waited for"
keep "$harness_dir/slow.log" wine "$WINTEST_EXE" stubborn 60000 "$overlayClass" 1500
poll 20 grep -q ready "$harness_dir/slow.log" || fail "the slow window did not start"
slow_overlay=$(overlay_pid)
install slow
expect_installed
[ "$running_overlay" != "$slow_overlay" ] || fail "the slow overlay still runs"
log "passed"
