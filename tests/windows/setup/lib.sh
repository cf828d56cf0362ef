# Sourced by the setup program's Wine tests, after harness.sh: the installed paths, running
# the setup program while answering its message boxes like a user, and reading back what an
# install leaves behind (files, shortcut, registry, the running overlay).
setup_tests=$(dirname "${BASH_SOURCE[0]}")
[ -n "${SETUP_EXE:-}" ] || fail "SETUP_EXE is not set: the setup program was not built"

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
entry_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwell'

# The prefix's own known folders, as Windows paths.
shell_folder() {
    wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v "$1" </dev/null \
        | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"
}
# Shell Folders is filled in as the shell is first asked; wineboot has asked for these.
local_app_data=$(shell_folder 'Local AppData')
programs=$(shell_folder Programs)
[ -n "$local_app_data" ] && [ -n "$programs" ] || fail "the prefix names no user folders"
folder="$local_app_data\\Tarnwell"
program="$folder\\Tarnwell.exe"
uninstaller="$folder\\Uninstall Tarnwell.exe"
link="$programs\\Tarnwell.lnk"

unix_path() { winepath -u "$1" 2>/dev/null </dev/null; }
folder_dir=$(unix_path "$folder")
program_file=$(unix_path "$program")
uninstaller_file=$(unix_path "$uninstaller")
link_file=$(unix_path "$link")

# Only the calls that make up the programs' contract with the system are traced, with
# their arguments: the message boxes, the registry writes and the programs started.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
    /d 'MessageBoxW;RegSetValueExW;RegSetKeyValueW;ShellExecuteW' /f </dev/null >/dev/null

# run_setup NAME [ARGUMENTS...]: starts the setup program (or, with SETUP=path, another
# copy of it) with its calls traced into $harness_dir/NAME.calls.log (kept when the test
# fails); its launcher's pid goes into setup_pid.
run_setup() {
    local name=$1
    shift
    WINEDEBUG=-all,+relay wine "${SETUP:-$SETUP_EXE}" "$@" </dev/null >/dev/null 2>"$harness_dir/$name.calls.log" &
    setup_pid=$!
}

# setup_exit SECONDS CODE: the setup program ends in time with that exit code.
setup_exit() {
    finished "$setup_pid" "$1" || fail "the setup program still runs after $1 s"
    [ "$exit_code" = "$2" ] || fail "the setup program exited with $exit_code, expected $2"
}

# answer CAPTION TEXT BUTTON: the next message box with that caption says TEXT; presses BUTTON
# and waits until that box has gone (the next one may have the same caption).
answer() {
    local window text
    wintest wait-window 30000 '#32770' "$1" >/dev/null || fail "no message box \"$1\" (expected \"$2\")"
    window=$(wintest find '#32770' "$1") || fail "message box \"$1\" went away"
    text=$(wintest dialog-text 5000 "$1") || fail "cannot read message box \"$1\""
    [ "$text" = "$2" ] || fail "message box \"$1\" says \"$text\", expected \"$2\""
    wintest dialog-press 5000 "$1" "$3" || fail "message box \"$1\" has no $3 button"
    box_gone() { [ "$(wintest find '#32770' "$1" 2>/dev/null)" != "$window" ]; }
    poll 10 box_gone "$1" || fail "message box \"$1\" stayed after $3"
}

# calls NAME FUNCTION...: the traced run's calls of these functions, in order, one a line
# as FUNCTION|argument|... (calls.py says which arguments). With CALLS=every-thread, those
# of the copies of the setup program it started too.
calls() {
    local name=$1 pattern
    shift
    pattern=$(printf '%s\|' "$@")
    python3 "$setup_tests/calls.py" "$harness_dir/$name.calls.log" "$SETUP_EXE" ${CALLS:-} | grep -e "^\(${pattern%\\|}\)|" || true
}

# expect_calls NAME FUNCTION... -- LINE...: those calls were exactly these lines.
expect_calls() {
    local name=$1 functions=() made expected
    shift
    while [ "$1" != -- ]; do
        functions+=("$1")
        shift
    done
    shift
    made=$(calls "$name" "${functions[@]}")
    expected=$(printf '%s\n' "$@")
    [ "$made" = "$expected" ] || fail "$name made the calls
$made
expected
$expected"
}

# text_bytes TEXT: the byte count of TEXT as a REG_SZ with its terminating NUL, in hex.
text_bytes() { printf '%#x' $(((${#1} + 1) * 2)); }

# value KEY NAME: the registry value's data as `reg query` shows it; fails when it is missing.
value() {
    local out
    out=$(wine reg query "$1" /v "$2" </dev/null | tr -d '\r') || return 1
    printf '%s\n' "$out" | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}

overlay_pid() { wintest info "$overlayClass" 2>/dev/null | sed -n 's/^pid=//p'; }

# Polls for the overlay window; its pid goes into running_overlay.
expect_overlay() {
    wintest wait-window 20000 "$overlayClass" >/dev/null || fail "the overlay program is not running"
    running_overlay=$(overlay_pid)
}

# Everything a finished install leaves, all current: the folder with exactly the program
# (the built one) and the uninstaller (this setup program), the shortcut, the Uninstall
# entry, the Run value and a running overlay program.
expect_installed() {
    [ "$(ls -A "$folder_dir")" = "$(printf 'Tarnwell.exe\nUninstall Tarnwell.exe')" ] \
        || fail "the folder holds: $(ls -A "$folder_dir" | tr '\n' ' ')"
    cmp -s "$TARNWELL_EXE" "$program_file" || fail "Tarnwell.exe is not the built program"
    cmp -s "$SETUP_EXE" "$uninstaller_file" || fail "the uninstaller is not the setup program"
    local fields
    fields=$(wintest link "$link" | tr -d '\r') || fail "no shortcut at $link"
    [ "$fields" = "path=$program
directory=$folder
arguments=
icon=$program,0
description=Snow and little ploughs on your Windows desktop
hotkey=0
show=1" ] || fail "the shortcut reads
$fields"
    [ "$(ls "$(dirname "$link_file")" | grep -c '^Tarnwell')" = 1 ] || fail "more than one shortcut"
    local name expected
    while IFS='|' read -r name expected; do
        [ "$(value "$entry_key" "$name")" = "$expected" ] || fail "Uninstall entry: $name is \"$(value "$entry_key" "$name")\", expected \"$expected\""
    done <<EOF_VALUES
DisplayName|Tarnwell
DisplayVersion|$TARNWELL_VERSION
DisplayIcon|"$program",0
InstallLocation|$folder
UninstallString|"$uninstaller" --uninstall
NoModify|0x1
NoRepair|0x1
EOF_VALUES
    [ "$(wine reg query "$entry_key" </dev/null | grep -c 'REG_')" = 7 ] || fail "the Uninstall entry has other values"
    [ "$(value "$run_key" Tarnwell)" = "\"$program\"" ] || fail "the Run value is \"$(value "$run_key" Tarnwell)\""
    expect_overlay
}

# Nothing of Tarnwell is on the machine (the folder's parent and the Run key may stay).
expect_nothing() {
    [ ! -e "$folder_dir" ] || fail "the folder is still there: $(ls -A "$folder_dir" | tr '\n' ' ')"
    [ ! -e "$link_file" ] || fail "the shortcut is still there"
    ! wine reg query "$entry_key" </dev/null >/dev/null 2>&1 || fail "the Uninstall entry is still there"
    ! value "$run_key" Tarnwell >/dev/null || fail "the Run value is still there"
    [ -z "$(wintest find "$overlayClass" 2>/dev/null)" ] || fail "an overlay program still runs"
}

# The message boxes of an install: no owner; the question with Yes and No
# (MB_YESNO | MB_ICONQUESTION), the success with OK (MB_ICONINFORMATION).
install_question="MessageBoxW|0x0|Install Tarnwell for your Windows account?|Tarnwell Setup|0x24"
install_done="MessageBoxW|0x0|Tarnwell is installed. Look for its snowplough icon in the system tray.|Tarnwell Setup|0x40"
# error_box TEXT: an error of the setup program (MB_OK | MB_ICONERROR).
error_box() { printf 'MessageBoxW|0x0|%s|Tarnwell Setup|0x10' "$1"; }

# install NAME: one complete install, answered Yes and OK; checks its messages.
install() {
    run_setup "$1"
    answer 'Tarnwell Setup' 'Install Tarnwell for your Windows account?' yes
    answer 'Tarnwell Setup' 'Tarnwell is installed. Look for its snowplough icon in the system tray.' ok
    setup_exit 30 0
    expect_calls "$1" MessageBoxW -- "$install_question" "$install_done"
}

# The installed files as they are on disk (names, inodes, times, contents), to tell whether
# a run changed any of them. The folder's own time is left out: a temporary file made and
# removed again changes it.
disk_state() {
    [ -d "$folder_dir" ] || { echo "no folder"; return; }
    (cd "$folder_dir" && find . -mindepth 1 \( -type f -printf '%p %i %T@ %s\n' \) -o -printf '%p %y\n' | sort \
        && find . -type f -exec md5sum {} + | sort)
}

# The registry as a run may change it: the Uninstall entry and the Run value.
registry_state() {
    wine reg query "$entry_key" </dev/null 2>&1 | tr -d '\r'
    value "$run_key" Tarnwell || echo "no Run value"
}

removal_question="MessageBoxW|0x0|Remove Tarnwell from this PC?|Tarnwell|0x24"
removal_done="MessageBoxW|0x0|Tarnwell was removed.|Tarnwell|0x40"

# uninstall NAME: starts the installed uninstaller as the Uninstall entry does and answers
# Yes; the first stage ends at once with 0, and its pid goes into first_stage.
uninstall() {
    SETUP=$uninstaller run_setup "$1" --uninstall
    wintest wait-window 30000 '#32770' Tarnwell >/dev/null || fail "no question from the uninstaller"
    first_stage=$(wintest info '#32770' Tarnwell | sed -n 's/^pid=//p')
    answer Tarnwell 'Remove Tarnwell from this PC?' yes
    setup_exit 20 0
}

# second_stage: the process that shows the removal's last message box; its pid goes into
# second_stage and its command line into second_line, and its exit code will be in
# $harness_dir/second.code once it ends.
second_stage() {
    local found
    found=$(wintest command-line 30000 '#32770' "$1") || fail "no message box \"$1\" from the second stage"
    second_stage=${found%% *}
    second_line=${found#* }
    (wintest wait-process 60000 "$second_stage" >"$harness_dir/second.code" 2>&1 &)
}

# second_exit CODE: the second stage has ended with CODE.
second_exit() {
    poll 20 test -s "$harness_dir/second.code" || fail "the second stage still runs"
    [ "$(tr -d '\r' <"$harness_dir/second.code")" = "$1" ] || fail "the second stage exited with $(cat "$harness_dir/second.code"), expected $1"
    rm "$harness_dir/second.code"
}
