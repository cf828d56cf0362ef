#!/usr/bin/env bash
# entry45.sh EXTENSION_FOLDER GNOME_43_FOLDER: entry45_check.js on a private session bus, the shell's
# modules stand-ins compiled into a GResource, the shell's and mutter's libraries on the
# typelib path as gnome-shell has them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-entry45.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
glib-compile-resources --sourcedir="$here/shell-stubs" --target="$scratch/stubs.gresource" \
    "$here/shell-stubs/stubs.gresource.xml"
mutter=$(dirname "$(ls /usr/lib/*/mutter-*/Meta-*.typelib | head -n 1)")
export GI_TYPELIB_PATH=$mutter:/usr/lib/gnome-shell LD_LIBRARY_PATH=$mutter:/usr/lib/gnome-shell
dbus-run-session --config-file="$here/../freedesktop/session-bus.conf" -- \
    gjs -m "$here/entry45_check.js" "$1" "$2" "$scratch/stubs.gresource"
