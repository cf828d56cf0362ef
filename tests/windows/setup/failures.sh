#!/usr/bin/env bash
# Installs that fail: without the user's folders nothing starts; a new program that cannot be written or moved into place
# leaves the previous one untouched and no ".new" file behind; a shortcut that cannot be
# saved still leaves the Uninstall entry and the copied files, and says so; a Run value that
# cannot be written is reported and the program is not started.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/lib.sh"

log "the local application-data folder is missing"
local_dir=$(dirname "$folder_dir")
mv "$local_dir" "$local_dir.away"
run_setup nofolders
answer 'Tarnwell Setup' 'Could not locate your Windows user folders.' ok
setup_exit 20 1
expect_calls nofolders MessageBoxW -- "$(error_box 'Could not locate your Windows user folders.')"
mv "$local_dir.away" "$local_dir"

install first
wintest close 10000 "$overlayClass" >/dev/null || fail "the overlay did not quit on WM_CLOSE"
printf 'the previous program' >"$program_file"
new_file="$program_file.new"
copy_failed=$(error_box 'Could not copy the app files.')

# failed_copy NAME: an install that stops with "Could not copy the app files." and changes
# nothing on disk or in the registry.
failed_copy() {
    local disk_before registry_before
    disk_before=$(disk_state)
    registry_before=$(registry_state)
    run_setup "$1"
    answer 'Tarnwell Setup' 'Install Tarnwell for your Windows account?' yes
    answer 'Tarnwell Setup' 'Could not copy the app files.' ok
    setup_exit 20 1
    expect_calls "$1" MessageBoxW RegSetValueExW RegSetKeyValueW ShellExecuteW -- "$install_question" "$copy_failed"
    [ "$(cat "$program_file")" = 'the previous program' ] || fail "$1: the previous program was changed"
    [ "$(disk_state)" = "$disk_before" ] || fail "$1: the files changed"
    [ "$(registry_state)" = "$registry_before" ] || fail "$1: the registry changed"
}

log "the move fails: Tarnwell.exe is held open without sharing"
keep "$harness_dir/holder.log" wine "$WINTEST_EXE" hold-file 60000 "$program"
poll 20 grep -q ready "$harness_dir/holder.log" || fail "could not hold Tarnwell.exe"
failed_copy held
[ ! -e "$new_file" ] || fail "the .new file stayed behind"
wintest post Wintest.FileHolder 0x12 >/dev/null || fail "the holder is gone early"
wintest wait-gone 10000 Wintest.FileHolder >/dev/null || fail "the holder did not end"

log "the new file cannot be created: a folder has its name"
mkdir "$new_file"
failed_copy blocked
[ -d "$new_file" ] && [ -z "$(ls -A "$new_file")" ] || fail "the folder in the way was changed"
rmdir "$new_file"

log "the shortcut cannot be saved: the Uninstall entry is still written"
rm "$link_file"
mkdir "$link_file"
run_setup unlinked
answer 'Tarnwell Setup' 'Install Tarnwell for your Windows account?' yes
answer 'Tarnwell Setup' 'The app files were copied, but setup could not finish Windows registration.' ok
setup_exit 20 1
expect_calls unlinked MessageBoxW ShellExecuteW -- "$install_question" \
    "$(error_box 'The app files were copied, but setup could not finish Windows registration.')"
cmp -s "$TARNWELL_EXE" "$program_file" || fail "the program was not copied"
cmp -s "$SETUP_EXE" "$uninstaller_file" || fail "the uninstaller was not copied"
[ "$(calls unlinked RegSetValueExW | cut -d'|' -f2 | tr '\n' ' ')" = "DisplayName DisplayVersion DisplayIcon InstallLocation UninstallString NoModify NoRepair " ] \
    || fail "the Uninstall entry was not written in full"
rmdir "$link_file"

log "the Run value cannot be written"
wine reg delete "$run_key" /v Tarnwell /f </dev/null >/dev/null
wintest key-access "${run_key#HKCU\\}" deny || fail "cannot deny the Run key"
run_setup norun
answer 'Tarnwell Setup' 'Install Tarnwell for your Windows account?' yes
answer 'Tarnwell Setup' 'Tarnwell was installed, but Windows could not enable startup.' ok
setup_exit 20 1
expect_calls norun MessageBoxW ShellExecuteW -- "$install_question" \
    "$(error_box 'Tarnwell was installed, but Windows could not enable startup.')"
! value "$run_key" Tarnwell >/dev/null || fail "a Run value was written"
wintest link "$link" >/dev/null || fail "no shortcut"
[ -z "$(wintest find "$overlayClass")" ] || fail "the overlay was started"
log "passed"
