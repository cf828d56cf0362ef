# Hostile answers to the update check: a 1 MB body, a body that drips one byte a second,
# binary garbage, and a certificate for another name. After a manual check each ends as
# "Could not check for updates.", the frame loop runs all the while, and the next check
# works. The build's site is a local HTTPS server on UPDATE_PORT (UPDATE_EXE), its good
# answer the update file of the site folder this build wrote (SITE_DIR).
HARNESS_COMPOSITOR=1
HARNESS_LIMIT=280
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/usage.sh"

updateItem=8  # the command id of Check for Updates...
couldNot="Could not check for updates."

# A test CA, trusted in the prefix, and two certificates signed by it: one for localhost,
# one for another name.
source "$(dirname "$0")/../update/certificates.sh"
ca=$harness_dir/ca
trusted_ca "$ca"
certificate "$ca" localhost
certificate "$ca" elsewhere.invalid

site=$harness_dir/site
mkdir -p "$site"
cp -r "$SITE_DIR" "$site/site" || fail "no site folder at $SITE_DIR"
echo good >"$site/mode"
# serve NAME: the server, with the certificate for NAME.
serve() {
    rm -f "$site/ready"
    keep "$harness_dir/server-$1.log" python3 "$harness_lib/hostile.py" "$UPDATE_PORT" "$ca/$1.pem" "$ca/$1.key" \
        "$site" --lifetime 260
    server=${harness_pids[-1]}
    poll 10 test -s "$site/ready" || fail "the update server did not start"
}
count() { cat "$site/$1" 2>/dev/null || echo 0; }

manual_check() {
    asked=$SECONDS
    wintest post "$overlayClass" 0x8001 0 0x0205 >/dev/null || fail "could not open the tray menu"
    menu_choose $updateItem || fail "the menu did not open"
}
# answer_within SECONDS TEXT: a message box says TEXT within the time and is dismissed.
answer_within() {
    local text
    text=$(wintest dialog-text $(($1 * 1000)) Tarnwell) || fail "no message box within $1 s (wanted '$2')"
    [ "$text" = "$2" ] || fail "the message box says '$text', not '$2'"
    log "'$text' $((SECONDS - asked)) s after asking"
    wintest dialog-press 2000 Tarnwell ok || fail "could not press OK"
    poll 10 eval '! wintest dialog-text 0 Tarnwell' || fail "the message box stayed"
}
# The overlay presents new frames: two shots a second apart differ where the snow falls. A
# loaded machine can stall a frame or a shot, so a few pairs, for 5 s; a loop stuck on the
# update check stays still for far longer.
frames_moved() {
    screenshot "$harness_dir/a.png"
    sleep 1
    screenshot "$harness_dir/b.png"
    moved=$(compare -metric AE "$harness_dir/a.png" "$harness_dir/b.png" null: 2>&1 || true)
    [ "${moved%% *}" -ge 50 ] 2>/dev/null
}
frames_run() {
    poll 5 frames_moved || fail "the overlay stopped drawing ($1): $moved pixels changed in a second"
}

serve localhost
start snow "$UPDATE_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
poll 15 eval '[ "$(count requests)" = 1 ]' || fail "the quiet check at start made no request"
sleep 3
frames_run "at start"
# The first menu and message box make the fonts and brushes they keep; then the figures
# should stay.
manual_check
answer_within 20 "Tarnwell is up to date."
measure
before=$usage_now

requests=2
for mode in big garbage drip; do
    echo $mode >"$site/mode"
    manual_check
    poll 15 eval '[ "$(count requests)" = $((requests + 1)) ]' || fail "the $mode check made no request"
    requests=$((requests + 1))
    if [ $mode = drip ]; then
        # 32 bytes fill the buffer after about 32 s; the snow keeps falling meanwhile.
        for i in 1 2 3 4; do frames_run "during the drip"; sleep 4; done
        answer_within 70 "$couldNot"
    else
        answer_within 20 "$couldNot"
    fi
    frames_run "after the $mode body"
done

# A certificate for another name: the connection is made and refused.
kill "$server"
timeout 5 tail --pid="$server" -f /dev/null || fail "the update server did not stop"
serve elsewhere.invalid
connections=$(count connections)
manual_check
poll 15 eval '[ "$(count connections)" -gt '"$connections"' ]' || fail "the check did not connect"
answer_within 30 "$couldNot"
[ "$(count requests)" = $requests ] || fail "a request was made over a certificate for another name"
frames_run "after the other name"

# And the next check works.
kill "$server"
timeout 5 tail --pid="$server" -f /dev/null || fail "the update server did not stop"
echo good >"$site/mode"
serve localhost
manual_check
answer_within 20 "Tarnwell is up to date."
alive "$snow"
measure
no_growth "$before" "$usage_now" "five update checks"
wintest close 10000 "$overlayClass" >/dev/null || fail "the overlay did not close"
log "passed"
