# Snow over a real window, with a compositor: it settles along the window's top edge and
# falls elsewhere, the desktop and the window stay visible beneath it, and clicks reach the
# window through the overlay.
HARNESS_COMPOSITOR=1
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/scene.sh"

notepad_under_snow 6
shot="$TEST_OUTPUT/snow-on-notepad.png"
before="$harness_dir/before.png"

edge=700x12+400+288     # the rows just above notepad's top edge, where its snow lies
sky=700x12+400+100      # as many rows of open desktop, for comparison
desktop=1600x180+0+720  # desktop below the window
inside=660x280+420+360  # notepad's text area
# Snow piles up frame by frame, the plough clears the edge now and then, and some shots show
# a frame's flakes black: shots until one shows the snow lying and blended.
snow_lies() {
    screenshot "$shot"
    edge_snow=$(changed "$before" "$shot" "$edge")
    sky_snow=$(changed "$before" "$shot" "$sky")
    desktop_flakes=$(changed "$before" "$shot" "$desktop")
    inside_changed=$(changed "$before" "$shot" "$inside")
    # Settled snow (0xEAC8DBEA) blended over the grey desktop, as the compositor shows it.
    blended=$(($(area $edge) - $(unlike "$shot" "$edge" '#D3E6F5')))
    [ "$edge_snow" -ge 500 ] && [ "$edge_snow" -ge $((10 * sky_snow + 100)) ] && [ "$blended" -ge 200 ] \
        && [ "$desktop_flakes" -ge 40 ]
}
poll 30 snow_lies || true
log "changed pixels: edge $edge_snow ($blended blended snow), sky $sky_snow, desktop $desktop_flakes," \
    "inside notepad $inside_changed"

[ "$edge_snow" -ge 500 ] || fail "little snow along notepad's top edge: $edge_snow pixels"
[ "$edge_snow" -ge $((10 * sky_snow + 100)) ] || fail "the edge ($edge_snow) is hardly snowier than the sky ($sky_snow)"
[ "$blended" -ge 200 ] || fail "the settled snow is not blended over the desktop: $blended pixels"
[ "$desktop_flakes" -ge 40 ] || fail "no flakes fall over the desktop: $desktop_flakes pixels"
[ "$desktop_flakes" -le $(($(area $desktop) / 30)) ] || fail "the desktop is hidden: $desktop_flakes pixels changed"
[ "$inside_changed" -le $(($(area $inside) / 30)) ] || fail "notepad is hidden: $inside_changed pixels changed"

# Clicks through the overlay land in notepad: one at the start of its first line moves the
# caret there, so the next typing goes in front of the first.
read -r _ _ _ left top _ <<<"$(wintest children Notepad | grep ' Edit ')"
# Wine needs a moment to see where the pointer went before the click.
click() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 0.3
}
click 700 500
xdotool type --delay 30 snowfall
click $((left + 3)) $((top + 8))
xdotool type --delay 30 deep
typed() { [ "$(wintest child-text Notepad Edit)" = deepsnowfall ]; }
poll 10 typed || fail "notepad's text is '$(wintest child-text Notepad Edit)': the clicks did not reach it"
foreground=$(wintest foreground)
[ "${foreground#* }" = Notepad ] || fail "the foreground window is $foreground, not notepad"
log "passed; the screenshot is $shot"
