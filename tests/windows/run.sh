#!/usr/bin/env bash
# Runs a Windows test program under Wine, in a private copy of the template prefix, with no
# display; the exit code is the program's.
# Usage: run.sh TEMPLATE PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/prefix.sh"
export WINE_TEMPLATE=$1
shift

dir=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-run.XXXXXX")
trap 'end_prefix; rm -rf "$dir"' EXIT
make_prefix "$dir"
unset DISPLAY WAYLAND_DISPLAY

set +e
timeout 600 wine "$@" </dev/null
