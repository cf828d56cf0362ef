# Sourced: an X server with three monitors of different sizes, one left of the primary at a
# negative x, one lower than the others at the right, on Xorg's dummy driver (Xvfb gives
# one monitor only). Its RandR outputs are live, so a test can switch a monitor off and on.
#
# xorg_dummy_start DIR: starts the server with its config and log in DIR, sets DISPLAY and
# puts the server's pid into xorg_dummy_pid; the server dies with the calling shell. Then
# the monitors are laid out as below (screen coordinates, the primary at 0,0):
#   left     1280x1024 at (-1280, 200)
#   primary  1920x1080 at (0, 0)
#   right    1024x768  at (1920, 500)
# so the virtual screen is (-1280, 0) 4224 x 1268.
# xorg_dummy_output NAME on|off: switches one of the outputs (left, primary, right) on or off.

xorg_dummy_start() {
    local dir=$1 fd
    cat >"$dir/xorg.conf" <<'EOF_CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1920x1080"
    EndSubSection
EndSection
EOF_CONF
    exec {fd}>"$dir/xorg.display"
    setpriv --pdeathsig KILL Xorg -displayfd "$fd" -config "$dir/xorg.conf" -noreset -nolisten tcp \
        -logfile "$dir/xorg.log" </dev/null >"$dir/xorg.out" 2>&1 &
    xorg_dummy_pid=$!
    exec {fd}>&-
    local tries
    for tries in $(seq 200); do
        [ -s "$dir/xorg.display" ] && break
        kill -0 "$xorg_dummy_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$dir/xorg.display" ] || return 1
    export DISPLAY=":$(head -n 1 "$dir/xorg.display")"
    xrandr --addmode DUMMY1 1280x1024 && xrandr --addmode DUMMY2 1024x768 || return 1
    xrandr $(xorg_dummy_arguments primary on) $(xorg_dummy_arguments left on) $(xorg_dummy_arguments right on) \
        && xrandr -q >/dev/null
}

# The server marks a new output connected only once it has been queried.
xorg_dummy_output() {
    local arguments
    arguments=$(xorg_dummy_arguments "$1" "$2") || return 2
    xrandr $arguments && xrandr -q >/dev/null
}

# Positions count from the screen's left edge, the left monitor's.
xorg_dummy_arguments() {
    local arguments
    case $1 in
    primary) arguments="--output DUMMY0 --mode 1920x1080 --pos 1280x0 --primary" ;;
    left) arguments="--output DUMMY1 --mode 1280x1024 --pos 0x200" ;;
    right) arguments="--output DUMMY2 --mode 1024x768 --pos 3200x500" ;;
    *) return 2 ;;
    esac
    [ "$2" = on ] || arguments="${arguments%% --mode*} --off"
    echo "$arguments"
}
