# Sourced after harness.sh: the overlay's GDI objects and memory, and the check that they
# stayed where they were.

# measure: the overlay's `wintest usage` line into usage_now; figure FIELD LINE: one of its
# numbers (gdi, private, workingset, virtual).
usage_now=
measure() { usage_now=$(wintest usage 10000 "$overlayClass") || fail "the overlay's usage could not be read"; }
figure() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" <<<"$2"; }

# no_growth BEFORE AFTER WHAT: fails if the GDI objects grew by more than a few (a frame in
# flight may hold one), or the private memory or the address space in use by more than
# 32 MB: a leaked canvas of the screen is 5.5 MB, so a leak per display change, per window
# or per frame would be hundreds.
no_growth() {
    local field was now
    log "$3: $1 -> $2"
    for field in gdi private virtual; do
        was=$(figure $field "$1") now=$(figure $field "$2")
        [ -n "$was" ] && [ -n "$now" ] || fail "$3: unreadable usage '$1', '$2'"
        if [ $field = gdi ]; then
            [ "$now" -le $((was + 3)) ] || fail "$3: the GDI objects grew from $was to $now"
        else
            [ "$now" -le $((was + 32 * 1024 * 1024)) ] || fail "$3: the $field memory grew from $was to $now"
        fi
    done
}

# Still running, and its window still covers the screen.
alive() {
    kill -0 "$1" 2>/dev/null || fail "the overlay ended"
    local rect screen
    rect=$(wintest info "$overlayClass" | sed -n 's/^rect=//p')
    screen=$(wintest screen)
    [ "$rect" = "$screen" ] || fail "the overlay covers $rect, the screen is $screen"
}
