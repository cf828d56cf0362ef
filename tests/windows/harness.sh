# Sourced by each Wine test script. Gives the test its own X display (Xvfb) with openbox,
# picom when asked, and a private Wine prefix; everything it started ends when the script
# ends, however it ends.
#
# From ctest: WINE_TEMPLATE, WINTEST_EXE, TARNWELL_EXE, TEST_OUTPUT (a directory kept for
# screenshots and logs), OVERLAY_CLASS (the overlay's window class, from
# windows/window_class.h); SETUP_EXE when the setup program is built.
# Set before sourcing: HARNESS_COMPOSITOR=1 for picom, HARNESS_SCREEN=WIDTHxHEIGHT
# (default 1600x900), HARNESS_SERVER=xorg-dummy for three monitors instead of Xvfb's one
# (tests/harness/xorg-dummy.sh), HARNESS_LIMIT=seconds after which the test is stopped
# (default 270). The common parts, the display and the pixel counts are tests/harness/'s.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/prefix.sh"
overlayClass=${OVERLAY_CLASS:?OVERLAY_CLASS is not set: run the test through ctest}

harness_lib=$(dirname "${BASH_SOURCE[0]}")/../harness
source "$harness_lib/common.sh" wine
source "$harness_lib/display.sh"
source "$harness_lib/pixels.sh"

# Where each thread of the prefix's programs was when the test failed (a hung program shows
# what it waits for), then the prefix's end, before the display's.
wine_cleanup() {
    [ "$1" -eq 0 ] || [ -z "${WINEPREFIX:-}" ] \
        || printf 'bt all\nquit\n' | timeout 15 winedbg >"$harness_dir/backtraces.log" 2>&1
    end_prefix
}
harness_exit_hooks+=(wine_cleanup)
watchdog "${HARNESS_LIMIT:-270}"
start_display "${HARNESS_COMPOSITOR:-0}"

make_prefix "$harness_dir"
# One server for the whole test keeps each later start fast; should the clean-up never run,
# it still ends half a minute after its last program.
timeout 20 wineserver -p30 >/dev/null 2>&1 </dev/null

# wintest ARGUMENTS...: the test driver; its exit code is the command's.
wintest() { wine "$WINTEST_EXE" "$@" </dev/null; }

# menu_choose ID: in the overlay's open popup menu, chooses the item of that command id. Its
# place is found in the menu as read once for the test (menuprobe is slow; the rows keep their
# places), and reached by Down presses, which pass the separator by.
menu_items=""
menu_choose() {
    wintest menu-wait 5000 || return 1
    [ -n "$menu_items" ] || menu_items=$(wintest menu-items 5000 "$overlayClass") || return 1
    local downs
    downs=$(awk -v id="$1" '$1 != "separator" { n++ } $1 == id { print n; exit }' <<<"$menu_items")
    [ -n "$downs" ] && wintest menu-choose 5000 "$downs"
}

# start NAME EXE [ARGUMENTS...]: runs a Windows program in the background; its process id
# (of the wine launcher, whose exit code is the program's) goes into the variable NAME.
start() {
    local name=$1 exe=$2
    shift 2
    wine "$exe" "$@" </dev/null >>"$harness_dir/$(basename "$exe" .exe).log" 2>&1 &
    printf -v "$name" '%s' "$!"
}

