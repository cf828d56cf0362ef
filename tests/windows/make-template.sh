#!/usr/bin/env bash
# Creates the Wine prefix that every Windows test copies, once per build directory; callers
# that come at the same time wait for the first one.
# Usage: make-template.sh DIR
set -euo pipefail
source "$(dirname "$0")/prefix.sh"

template=$1
mkdir -p "$(dirname "$template")"
exec 9>"$template.lock"
flock -w 300 9
[ -f "$template/.ready" ] && exit 0

unset DISPLAY WAYLAND_DISPLAY http_proxy HTTP_PROXY https_proxy HTTPS_PROXY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=${HOME:-/root}

fresh="$template.new.$$"
rm -rf "$fresh" "$template"
trap 'WINEPREFIX="$fresh" timeout 20 wineserver -k 2>/dev/null || true; rm -rf "$fresh"' EXIT

export WINEPREFIX="$fresh"
timeout 240 wineboot -i </dev/null >/dev/null 2>&1
# The registry reaches the disk when the server ends; the copies must see all of it.
timeout 60 wineserver -w
touch "$fresh/.ready"
mv "$fresh" "$template"
trap - EXIT
