#!/usr/bin/env bash
# The whole cycle: install, install again, decline the removal, refuse a second stage run
# from the installed uninstaller, fail to make the temporary copy, then remove everything
# through the temporary copy.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/lib.sh"

log "install, then install again"
install first
expect_installed
install second
expect_installed

log "declining the removal changes nothing"
disk_before=$(disk_state)
registry_before=$(registry_state)
overlay_before=$running_overlay
SETUP=$uninstaller run_setup decline --uninstall
answer Tarnwell 'Remove Tarnwell from this PC?' no
setup_exit 20 0
expect_calls decline MessageBoxW RegSetKeyValueW ShellExecuteW -- "$removal_question"
[ "$(disk_state)" = "$disk_before" ] || fail "declining changed the files"
[ "$(registry_state)" = "$registry_before" ] || fail "declining changed the registry"

log "the installed uninstaller never runs the second stage, whatever the case of its path"
upper_uninstaller=$(printf '%s' "$uninstaller" | tr '[:lower:]' '[:upper:]')
for path in "$uninstaller" "$upper_uninstaller"; do
    SETUP=$path run_setup itself --remove 123
    setup_exit 20 1
    expect_calls itself MessageBoxW RegSetKeyValueW ShellExecuteW --
done
[ "$(disk_state)" = "$disk_before" ] || fail "the uninstaller's second stage changed the files"
[ "$(registry_state)" = "$registry_before" ] || fail "the uninstaller's second stage changed the registry"
[ "$(overlay_pid)" = "$overlay_before" ] || fail "the uninstaller's second stage closed the overlay"

log "a temporary folder that does not exist: the removal cannot start, nothing changes"
environment='HKCU\Environment'
temp=$(value "$environment" TEMP)
for name in TEMP TMP; do
    wine reg add "$environment" /v $name /t REG_SZ /d 'C:\no\such\folder' /f </dev/null >/dev/null
done
SETUP=$uninstaller run_setup notemp --uninstall
answer Tarnwell 'Remove Tarnwell from this PC?' yes
answer 'Tarnwell Setup' 'Could not start the uninstaller.' ok
setup_exit 20 1
expect_calls notemp MessageBoxW ShellExecuteW -- "$removal_question" "$(error_box 'Could not start the uninstaller.')"
for name in TEMP TMP; do
    wine reg add "$environment" /v $name /t REG_SZ /d "$temp" /f </dev/null >/dev/null
done
[ "$(disk_state)" = "$disk_before" ] || fail "the failed start changed the files"
[ "$(registry_state)" = "$registry_before" ] || fail "the failed start changed the registry"
[ "$(overlay_pid)" = "$overlay_before" ] || fail "the failed start closed the overlay"

log "removing everything"
uninstall remove
second_stage Tarnwell
[[ "$second_line" =~ ^\"(.*\\tln[0-9A-Fa-f]+\.tmp\.exe)\"\ --remove\ ${first_stage}$ ]] \
    || fail "the second stage was started as: $second_line (first stage $first_stage)"
copy=${BASH_REMATCH[1]}
[[ "$copy" != "$folder"* ]] || fail "the second stage runs from the installation folder"
cmp -s "$SETUP_EXE" "$(unix_path "$copy")" || fail "the temporary copy is not the setup program"
answer Tarnwell 'Tarnwell was removed.' ok
second_exit 0
CALLS=every-thread expect_calls remove MessageBoxW RegSetKeyValueW ShellExecuteW -- \
    "$removal_question" "ShellExecuteW|0x0|open|$copy|--remove $first_stage|0x0|0x1" "$removal_done"
expect_nothing
[ -d "$(dirname "$folder_dir")" ] || fail "the folder above the installation folder went too"
log "passed"
