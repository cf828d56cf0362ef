#!/usr/bin/env bash
# The removal's second stage on its own: it waits for the first stage to end (but not for
# ever), finishes when pieces are already gone, and stops, removing nothing more, at an
# overlay that will not quit, a Run value it may not delete or a file in use, leaving the
# Uninstall entry so that the removal can be run again.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/lib.sh"

# A copy of the setup program outside the installation folder, run as the second stage
# with the pid of a process that stands in for the first stage.
copy="C:\\users\\Public\\tln-second-stage.exe"
cp "$SETUP_EXE" "$(unix_path "$copy")"
removed_error=$(error_box 'Windows could not remove one of the installed files.')

# stand_in MS: a process that runs for MS milliseconds; its pid goes into stand_in.
stand_in() {
    rm -f "$harness_dir/stand-in.log"
    keep "$harness_dir/stand-in.log" wine "$WINTEST_EXE" stubborn "$1" Wintest.StandIn
    poll 20 grep -q ready "$harness_dir/stand-in.log" || fail "the stand-in did not start"
    stand_in=$(wintest info Wintest.StandIn | sed -n 's/^pid=//p')
}

# removed_after NAME MS: installs, then removes through the second stage, given a stand-in
# for the first stage that runs MS milliseconds; whether the stand-in still ran when the
# confirmation came goes into stand_in_ran.
removed_after() {
    install "$1"
    stand_in "$2"
    SETUP=$copy run_setup "$1" --remove "$stand_in"
    wintest wait-window 30000 '#32770' Tarnwell >/dev/null || fail "no confirmation from the second stage"
    stand_in_ran=$(wintest find Wintest.StandIn || true)
    answer Tarnwell 'Tarnwell was removed.' ok
    setup_exit 20 0
    expect_nothing
}

log "the second stage waits for the first to end"
removed_after waits 2000
[ -z "$stand_in_ran" ] || fail "the second stage went on while the first still ran"

log "but not for ever"
removed_after patience 60000
[ -n "$stand_in_ran" ] || fail "the second stage waited for a first stage that would not end"
wintest post Wintest.StandIn 0x12 >/dev/null || fail "the stand-in is gone early"

log "pieces already gone: still a success"
install missing
wintest close 10000 "$overlayClass" >/dev/null || fail "the overlay did not quit on WM_CLOSE"
wine reg delete "$run_key" /v Tarnwell /f </dev/null >/dev/null
rm "$program_file" "$link_file"
SETUP=$copy run_setup missing --remove 0
answer Tarnwell 'Tarnwell was removed.' ok
setup_exit 20 0
expect_calls missing MessageBoxW -- "$removal_done"
expect_nothing

# stopped NAME TEXT: the second stage, run from the copy, stops with the error TEXT.
stopped() {
    SETUP=$copy run_setup "$1" --remove 0
    answer 'Tarnwell Setup' "$2" ok
    setup_exit 20 1
    expect_calls "$1" MessageBoxW -- "$(error_box "$2")"
}

log "an overlay that will not quit stops the removal before anything is removed"
install stubborn
wintest close 10000 "$overlayClass" >/dev/null || fail "the overlay did not quit on WM_CLOSE"
keep "$harness_dir/stubborn.log" wine "$WINTEST_EXE" stubborn 60000 "$overlayClass"
poll 20 grep -q ready "$harness_dir/stubborn.log" || fail "the stubborn window did not start"
disk_before=$(disk_state)
registry_before=$(registry_state)
stopped stubborn 'Quit Tarnwell from the tray, then try uninstalling again.'
[ "$(disk_state)" = "$disk_before" ] && [ -e "$link_file" ] || fail "files were removed"
[ "$(registry_state)" = "$registry_before" ] || fail "the registry was changed"
wintest post "$overlayClass" 0x12 >/dev/null || fail "the stubborn window is gone early"
wintest wait-gone 10000 "$overlayClass" >/dev/null || fail "the stubborn window did not end"

log "a Run value that may not be deleted stops the removal before the files"
wintest key-access "${run_key#HKCU\\}" deny || fail "cannot deny the Run key"
stopped norun 'Windows could not remove the startup entry.'
[ "$(disk_state)" = "$disk_before" ] && [ -e "$link_file" ] || fail "files were removed"
[ "$(registry_state)" = "$registry_before" ] || fail "the registry was changed"
wintest key-access "${run_key#HKCU\\}" allow || fail "cannot allow the Run key again"

log "a file in use stops the removal; running it again finishes"
install held
wintest close 10000 "$overlayClass" >/dev/null || fail "the overlay did not quit on WM_CLOSE"
keep "$harness_dir/holder.log" wine "$WINTEST_EXE" hold-file 60000 "$program"
poll 20 grep -q ready "$harness_dir/holder.log" || fail "could not hold Tarnwell.exe"
uninstall held
second_stage 'Tarnwell Setup'
answer 'Tarnwell Setup' 'Windows could not remove one of the installed files.' ok
second_exit 1
CALLS=every-thread expect_calls held MessageBoxW -- "$removal_question" "$removed_error"
! value "$run_key" Tarnwell >/dev/null || fail "the Run value was left"
[ -e "$program_file" ] && [ -e "$uninstaller_file" ] && [ -e "$link_file" ] || fail "files after the one in use were removed"
wine reg query "$entry_key" </dev/null >/dev/null || fail "the Uninstall entry went"
wintest post Wintest.FileHolder 0x12 >/dev/null || fail "the holder is gone early"
wintest wait-gone 10000 Wintest.FileHolder >/dev/null || fail "the holder did not end"
uninstall again
second_stage Tarnwell
answer Tarnwell 'Tarnwell was removed.' ok
second_exit 0
expect_nothing
log "passed"
