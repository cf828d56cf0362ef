#!/usr/bin/env bash
# private_bus.sh COMMAND...: runs COMMAND on a private session bus with the tests' own rules
# (session-bus.conf), which start no service from service files. To show it, a data folder
# first on XDG_DATA_DIRS offers a notification service, as a desktop's packages would: it
# must never start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d /tmp/tarnwell-bus-XXXXXX)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/dbus-1/services"
cat >"$data/dbus-1/services/org.freedesktop.Notifications.service" <<EOF
[D-BUS Service]
Name=org.freedesktop.Notifications
Exec=/usr/bin/python3 "$here/activated_notifications.py" "$data/started"
EOF
status=0
XDG_DATA_DIRS="$data:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
    dbus-run-session --config-file="$here/session-bus.conf" -- "$@" || status=$?
if [ -e "$data/started" ]; then
    echo "private_bus.sh: the bus started a notification service from a service file" >&2
    exit 1
fi
exit "$status"
