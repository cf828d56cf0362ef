# The update check against a local HTTPS stand-in for the web site, through a build whose
# site is that server (UPDATE_EXE, UPDATE_PORT): the prompt once per build, the answers of
# a manual check, every kind of failure, and a manual request during a quiet check. The
# server serves the site folder as the build writes it (SITE_DIR), or as the same generator
# (SITE_SCRIPT) writes it for a higher build than this one (BUILD_NUMBER).
source "$(dirname "$0")/../harness.sh"

updateItem=8  # the command id of Check for Updates...
settingsKey='HKCU\Software\Tarnwell'
newer="A Tarnwell update is available. Open the download page?"
upToDate="Tarnwell is up to date."
couldNot="Could not check for updates."

# A test CA, trusted in the prefix, and a certificate for localhost signed by it.
source "$(dirname "$0")/certificates.sh"
ca=$harness_dir/ca
trusted_ca "$ca"
certificate "$ca" localhost

# Opening an https URL runs a handler that only writes down what it was given, so no
# browser ever starts.
opened=$harness_dir/opened.txt
wine reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ \
    /d "C:\windows\system32\cmd.exe /c echo %1>$(winepath -w "$opened" | tr -d '\r')" /f >/dev/null ||
    fail "could not set the https handler"

site=$harness_dir/site
mkdir -p "$site"
keep "$harness_dir/server.log" python3 "$harness_lib/server.py" "$UPDATE_PORT" "$ca/localhost.pem" \
    "$ca/localhost.key" "$site" --lifetime 300
server=${harness_pids[-1]}
poll 10 test -s "$site/ready" || fail "the update server did not start (is port $UPDATE_PORT taken?)"

requests() { cat "$site/count" 2>/dev/null || echo 0; }
update_file=$site/site/downloads/tarnwell-windows-build.txt
# answer_with [STATUS]: how the next requests are answered.
answer_with() { echo "${1:-200}" >"$site/status"; }
# publish_build NUMBER [STATUS]: the site of this build, or the generated one of a build
# numbered NUMBER.
publish_build() {
    rm -rf "$site/site"
    if [ "$1" = "$BUILD_NUMBER" ]; then
        cp -r "$SITE_DIR" "$site/site" || fail "no site folder at $SITE_DIR"
    else
        cmake -DBUILD_NUMBER="$1" -DSITE="$site/site" -P "$SITE_SCRIPT" -- "$SETUP_EXE" >/dev/null ||
            fail "could not write the site of build $1"
    fi
    answer_with "${2:-200}"
}
# publish BODY [STATUS]: an update file that no release writes (BODY as printf's format).
publish() {
    printf -- "$1" >"$update_file"
    answer_with "${2:-200}"
}
notify() { wintest post "$overlayClass" "$@" >/dev/null || fail "could not post $*"; }
quiet_check() { notify 0x0113 2 0; }  # WM_TIMER of the daily update timer
manual_check() {
    notify 0x8001 0 0x0205  # the tray icon's right-button release
    menu_choose $updateItem || fail "the menu did not open"
}
# answer TEXT CONTROLS BUTTON: the message box shows TEXT and CONTROLS, then BUTTON is pressed.
answer() {
    local text controls
    text=$(wintest dialog-text 15000 Tarnwell) || fail "no message box appeared (wanted '$1')"
    [ "$text" = "$1" ] || fail "the message box says '$text', not '$1'"
    controls=$(wintest dialog-controls 2000 Tarnwell | sort | paste -sd ' ')
    [ "$controls" = "$2" ] || fail "the message box '$1' shows '$controls', not '$2'"
    wintest dialog-press 2000 Tarnwell "$3" || fail "could not press $3"
    poll 10 eval '! wintest dialog-text 0 Tarnwell' || fail "the message box stayed"
}
# silent REQUESTS: once the server has seen that many requests, no message box follows.
silent() {
    poll 15 eval '[ "$(requests)" -ge '"$1"' ]' || fail "the check made no request (have $(requests), want $1)"
    ! wintest dialog-text 2500 Tarnwell >/dev/null || fail "a quiet check showed '$(wintest dialog-text 0 Tarnwell)'"
    [ "$(requests)" = "$1" ] || fail "$(requests) requests, not $1"
}
last_shown() { wine reg query "$settingsKey" /v LastUpdateShown 2>/dev/null | tr -d '\r' | sed -n 's/^ *LastUpdateShown *REG_DWORD *//p' || true; }

prompt="button 6 button 7 icon"  # MB_YESNO | MB_ICONINFORMATION
ok="button 1"                    # MB_OK, no icon

next=$((BUILD_NUMBER + 1))
# A newer build at start: the quiet first check prompts, and the build counts as announced
# even though the user declines.
publish_build $next
start overlay "$UPDATE_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
answer "$newer" "$prompt" no
[ "$(last_shown)" = "$(printf 0x%x $next)" ] || fail "LastUpdateShown is '$(last_shown)' after the prompt, not build $next"
[ "$(requests)" = 1 ] || fail "$(requests) requests after start"
quiet_check
silent 2
manual_check
answer "$newer" "$prompt" no
[ "$(requests)" = 3 ] || fail "$(requests) requests after the manual check"

# Not newer: only a manual check answers.
publish_build "$BUILD_NUMBER"
quiet_check
silent 4
manual_check
answer "$upToDate" "$ok" ok

# Failures: only a manual check reports them. A newer build behind a 404, then update files
# that no release writes.
count=6
reported_as_failure() {
    quiet_check
    silent $count
    manual_check
    answer "$couldNot" "$ok" ok
    count=$((count + 2))
}
publish_build $next 404
reported_as_failure
for body in ' 7:200' '7 :200' '+7:200' '0:200' '-3:200' '12345678901234567890123456789012:200' \
    '2147483648:200'; do
    publish "${body%:*}" "${body##*:}"
    reported_as_failure
done

# "Check for Updates..." during a slow quiet check makes no second request, and the result
# is reported as a manual one. The server holds its answer until the menu's command has run.
publish_build "$BUILD_NUMBER"
touch "$site/hold"
quiet_check
poll 10 eval '[ "$(requests)" = '"$((count))"' ]' || fail "the quiet check made no request"
manual_check
wintest menu-settle 10000 "$overlayClass" || fail "the menu's command did not run"
rm "$site/hold"
answer "$upToDate" "$ok" ok
sleep 1
[ "$(requests)" = "$count" ] || fail "a manual check during a running one made a request"
count=$((count + 1))
manual_check
answer "$upToDate" "$ok" ok
[ "$(requests)" = "$((count))" ] || fail "the next manual check did not ask the server"

[ ! -e "$opened" ] || fail "declining the prompt opened the download page"
# A higher build prompts again on a quiet check; Yes opens the download page.
publish_build $((next + 1))
quiet_check
answer "$newer" "$prompt" yes
[ "$(last_shown)" = "$(printf 0x%x $((next + 1)))" ] || fail "LastUpdateShown is '$(last_shown)', not build $((next + 1))"
poll 15 test -s "$opened" || fail "Yes opened nothing"
page=$(tr -d '\r' <"$opened" | sed 's/ *$//')
[ "$page" = "https://localhost:$UPDATE_PORT/downloads" ] || fail "Yes opened '$page'"

# No server at all.
kill "$server"
timeout 5 tail --pid="$server" -f /dev/null || fail "the update server did not stop"
quiet_check
! wintest dialog-text 3000 Tarnwell >/dev/null || fail "a failed quiet check showed a message box"
manual_check
answer "$couldNot" "$ok" ok

wintest close 10000 "$overlayClass" >/dev/null || fail "the overlay did not close"
log "passed"
