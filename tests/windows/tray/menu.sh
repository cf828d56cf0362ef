# The tray menu through the real UI: which clicks open it, its items and check marks as
# read from inside the process, and what each command does to the window, the registry
# and the process.
source "$(dirname "$0")/../harness.sh"

trayMessage=0x8001
runKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The items' command ids.
pauseItem=1 lightItem=101 stormItem=103 windItem=2 ploughsItem=3 santaItem=7 clearItem=4
startupItem=6 quitItem=5

notify() { wintest post "$overlayClass" "$trayMessage" 0 "$1" >/dev/null || fail "could not post $1"; }

# items: opens the menu with a right-button release and prints its items, then closes it.
items() {
    notify 0x0205  # WM_RBUTTONUP
    wintest menu-wait 5000 || fail "the menu did not open"
    wintest menu-items 5000 "$overlayClass" || fail "the menu items could not be read"
    wintest menu-close 5000 || fail "the menu could not be closed"
    poll 5 eval '! wintest menu-wait 0' || fail "the menu stayed open after Escape"
}

# choose ITEM: opens the menu and chooses the item.
choose() {
    notify 0x0205
    menu_choose "$1" || fail "the menu did not open to choose item $1"
    poll 5 eval '! wintest menu-wait 0' || fail "the menu stayed open after choosing item $1"
}

visible() { wintest info "$overlayClass" | grep -qx 'visible=1'; }
# expect_menu EXPECTED: the menu's items, one "ID checked|- TEXT" line each.
expect_menu() {
    local actual
    actual=$(items)
    [ "$actual" = "$1" ] || fail "menu was:
$actual
expected:
$1"
}
# menu_with FIRST LEVEL WIND STARTUP: the expected menu for a state ("checked" or "-").
menu_with() {
    local level=(- - -)
    level[$2 - 1]=checked
    printf '%s\n' "1 - $1" "101 ${level[0]} Light Flurries" "102 ${level[1]} Steady Snow" \
        "103 ${level[2]} Snowstorm" "2 $3 Wind" separator "3 - Send Snowploughs" "7 - Send Santa" \
        "4 - Clear Snow" "6 $4 Start with Windows" "8 - Check for Updates..." "5 - Quit Tarnwell"
}

run_value() { wine reg query "$runKey" /v Tarnwell 2>/dev/null | tr -d '\r' | sed -n 's/^ *Tarnwell *REG_SZ *//p' || true; }

# The Run value is not there in a fresh prefix, so the menu starts unchecked.
wine reg delete "$runKey" /v Tarnwell /f >/dev/null 2>&1 || true

start overlay "$TARNWELL_EXE"
wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
poll 10 visible || fail "the overlay is not visible after start"

# Presses, double-clicks and moves on the icon do nothing; both releases open the menu.
for message in 0x0200 0x0201 0x0203 0x0204 0x0206; do
    notify "$message"
    ! wintest menu-wait 700 || fail "tray notification $message opened the menu"
done
notify 0x0202  # WM_LBUTTONUP
wintest menu-wait 5000 || fail "a left-button release did not open the menu"
wintest menu-close 5000 || fail "the menu could not be closed"
poll 5 eval '! wintest menu-wait 0' || fail "the menu stayed open after Escape"

expect_menu "$(menu_with "Pause Snow" 2 checked -)"
visible || fail "dismissing the menu changed the window"

# Pause hides the snow; Wind and Clear Snow keep it paused; a level resumes it.
choose $pauseItem
poll 5 eval '! visible' || fail "Pause Snow did not hide the window"
expect_menu "$(menu_with "Resume Snow" 2 checked -)"
choose $windItem
expect_menu "$(menu_with "Resume Snow" 2 - -)"
choose $clearItem
sleep 0.5
! visible || fail "Clear Snow resumed the snow"
choose $lightItem
poll 5 visible || fail "Light Flurries did not resume the snow"
expect_menu "$(menu_with "Pause Snow" 1 - -)"
choose $windItem
choose $stormItem
expect_menu "$(menu_with "Pause Snow" 3 checked -)"

# Resume Snow, Send Snowploughs and Send Santa each show the window again.
for item in $pauseItem $ploughsItem $santaItem; do
    choose $pauseItem
    poll 5 eval '! visible' || fail "Pause Snow did not hide the window"
    choose "$item"
    poll 5 visible || fail "item $item did not resume the snow"
done
expect_menu "$(menu_with "Pause Snow" 3 checked -)"

# Start with Windows writes the quoted path of the running program and removes it again,
# following the registry even when it was changed from outside.
exe=$(winepath -w "$TARNWELL_EXE" | tr -d '\r')
choose $startupItem
poll 5 eval '[ -n "$(run_value)" ]' || fail "Start with Windows wrote no Run value"
[ "$(run_value)" = "\"$exe\"" ] || fail "the Run value is '$(run_value)', not the quoted '$exe'"
expect_menu "$(menu_with "Pause Snow" 3 checked checked)"
choose $startupItem
poll 5 eval '[ -z "$(run_value)" ]' || fail "Start with Windows did not remove the Run value"
expect_menu "$(menu_with "Pause Snow" 3 checked -)"

wine reg add "$runKey" /v Tarnwell /t REG_SZ /d '"C:\Other\Tarnwell.exe"' /f >/dev/null
expect_menu "$(menu_with "Pause Snow" 3 checked checked)"
choose $startupItem
poll 5 eval '[ -z "$(run_value)" ]' || fail "a Run value of another copy was not removed"

wine reg add "$runKey" /v Tarnwell /t REG_SZ /d '"C:\Other\Tarnwell.exe"' /f >/dev/null
expect_menu "$(menu_with "Pause Snow" 3 checked checked)"
wine reg delete "$runKey" /v Tarnwell /f >/dev/null
expect_menu "$(menu_with "Pause Snow" 3 checked -)"
choose $startupItem
poll 5 eval '[ -n "$(run_value)" ]' || fail "the Run value was not written after an outside delete"
[ "$(run_value)" = "\"$exe\"" ] || fail "the Run value is '$(run_value)'"
! wintest dialog-text 0 Tarnwell >/dev/null || fail "a message box appeared"

# A Run key that refuses the change: the error box, and the value stays as it was, whether
# it was to be removed or written.
refused() {
    local before text controls
    before=$(run_value)
    choose $startupItem
    text=$(wintest dialog-text 10000 Tarnwell) || fail "no message box for a refused Run value"
    [ "$text" = "Windows could not update the startup setting." ] || fail "the message box says '$text'"
    controls=$(wintest dialog-controls 2000 Tarnwell | sort | paste -sd ' ')
    [ "$controls" = "button 1 icon" ] || fail "the error box shows '$controls', not an OK button and an icon"
    wintest dialog-press 2000 Tarnwell ok || fail "could not press OK"
    poll 10 eval '! wintest dialog-text 0 Tarnwell' || fail "the error box stayed"
    [ "$(run_value)" = "$before" ] || fail "a refused change left the Run value '$(run_value)', not '$before'"
}
runSubkey='Software\Microsoft\Windows\CurrentVersion\Run'
wintest key-access "$runSubkey" deny || fail "could not lock the Run key"
refused
wine reg delete "$runKey" /v Tarnwell /f >/dev/null 2>&1 && fail "the locked Run key let its value be deleted"
wintest key-access "$runSubkey" allow || fail "could not unlock the Run key"
wine reg delete "$runKey" /v Tarnwell /f >/dev/null
wintest key-access "$runSubkey" deny || fail "could not lock the Run key"
refused
wintest key-access "$runSubkey" allow || fail "could not unlock the Run key"
choose $startupItem
poll 5 eval '[ "$(run_value)" = "\"$exe\"" ]' || fail "the Run value was not written once the key allowed it"

# Quit ends the program with exit code 0.
choose $quitItem
finished "$overlay" 15 || fail "Quit Tarnwell did not end the program"
[ "$exit_code" = 0 ] || fail "Quit Tarnwell ended with exit code $exit_code"
log "passed"
