# Sourced after harness.sh: notepad at a known place, with the overlay snowing over it.

# notepad_at "LEFT TOP RIGHT BOTTOM": notepad's window rectangle is that.
notepad_at() { [ "$(wintest info Notepad | sed -n 's/^rect=//p')" = "$1" ]; }

# notepad_under_snow SECONDS: notepad at (400, 300), 700 x 400; the shot of the screen
# without the overlay in $harness_dir/before.png; then the overlay, running for SECONDS.
notepad_under_snow() {
    start editor "$WINEPREFIX/drive_c/windows/system32/notepad.exe"
    wintest wait-window 20000 Notepad || fail "notepad did not start"
    wintest move Notepad 400 300 700 400 || fail "notepad could not be placed"
    poll 10 notepad_at "400 300 1100 700" || fail "notepad is not where it was put"
    sleep 0.5
    screenshot "$harness_dir/before.png"
    start snow "$TARNWELL_EXE"
    wintest wait-window 20000 "$overlayClass" || fail "the overlay window did not appear"
    sleep "$1"
}
