#!/usr/bin/env bash
# Started from a Downloads folder that holds a DLL under the name of one that Windows loads
# on demand for the question's message box (uxtheme.dll, for its theme), the setup program
# loads that DLL from System32, not from its own folder.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/lib.sh"

downloads="$(unix_path "${local_app_data%\\AppData\\Local}")/Downloads"
mkdir -p "$downloads"
cp "$SETUP_EXE" "$downloads/Tarnwell Setup.exe"
cp "$PLANTED_DLL" "$downloads/uxtheme.dll"

WINEDEBUG=-all,+loaddll wine "$downloads/Tarnwell Setup.exe" </dev/null >/dev/null 2>"$harness_dir/loaddll.log" &
setup_pid=$!
answer 'Tarnwell Setup' 'Install Tarnwell for your Windows account?' no
setup_exit 20 0

grep -q 'Loaded L".*\\\\system32\\\\uxtheme.dll"' "$harness_dir/loaddll.log" \
    || fail "the message box did not load uxtheme.dll at all: the test shows nothing"
from_downloads=$(grep -i 'Loaded L".*\\\\Downloads\\\\' "$harness_dir/loaddll.log" | grep -iv 'Tarnwell Setup.exe' || true)
log "loaded from Downloads: ${from_downloads:-nothing but the setup program}"
! grep -qi 'Downloads\\\\uxtheme.dll' <<<"$from_downloads" || fail "the setup program loaded the planted uxtheme.dll"
[ ! -e "$downloads/uxtheme.dll.ran" ] || fail "the planted uxtheme.dll ran inside the setup program"
log "passed"
