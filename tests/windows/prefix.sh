# Sourced: a private Wine prefix copied from the template, and the environment every Wine
# run of the tests uses. Needs WINE_TEMPLATE; sets WINEPREFIX.
wine_dir=$(dirname "${BASH_SOURCE[0]}")

# Wine maps the shared user data at the fixed address 0x7ffe0000. Debian's wine64 has no
# preloader to keep that address free, and the kernel starts a program's heap at a random
# page in the gigabyte above the program; wine64 lies at 0x7d000000, so about one Wine start
# in two thousand finds its own heap there and exits with 1 before the Windows program runs
# ("failed to map the shared user data", hidden by WINEDEBUG=-all). Without address
# randomisation the heap starts right after wine64. So the script that sources this file,
# before it has done anything, runs again without it, and every program it starts inherits
# that.
if [ -f "$0" ] && (( (0x$(</proc/$$/personality) & 0x0040000) == 0 )); then
    exec setarch --addr-no-randomize "$BASH" "$0" "$@"
fi
# Never the caller's own prefix: end_prefix ends everything of the prefix it names.
unset WINEPREFIX

# Copies the template (making it first if nobody has) into DIR/prefix.
make_prefix() {
    bash "$wine_dir/make-template.sh" "$WINE_TEMPLATE"
    cp -a "$WINE_TEMPLATE" "$1/prefix"
    export WINEPREFIX="$1/prefix"
    # Wine finds a prefix's server by the folder's device and inode. A new folder can get the
    # inode of one just deleted whose server has not ended yet, and would join that server:
    # end any such server before the test's first Wine program starts.
    timeout 10 wineserver -k >/dev/null 2>&1 || true
    timeout 10 wineserver -w >/dev/null 2>&1 || true
    export WINEDEBUG=-all
    # No Mono or Gecko prompts, and no .desktop files written into the real home.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export HOME=${HOME:-$1}
    # WinINet would take these as its configured proxy.
    unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
}

# Ends every process of the prefix.
end_prefix() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    # Bounded, so that a test stopped by its watchdog still reports before ctest's own limit.
    timeout 10 wineserver -k >/dev/null 2>&1 || true
    timeout 10 wineserver -w >/dev/null 2>&1 || true
}
