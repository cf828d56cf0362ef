#!/usr/bin/env bash
# The setup program's file: a GUI program importing only the reviewed functions and loading
# the DLLs they need from System32 only, with the overlay program's icon, the asInvoker
# manifest with the themed common controls and per-monitor DPI awareness, its version and
# the built overlay as resource 101.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../imports.sh"

headers=$(x86_64-w64-mingw32-objdump -p "$SETUP_EXE")
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not a Windows GUI program"
expect_imports "$SETUP_EXE" "$setup_tests/../../../windows/setup/imports.txt"
# Only System32 for the DLLs that the loader brings in for the imports: the load
# configuration's dependent-load flags (GNU ld does not fill in its header entry by itself).
flags=$(python3 "$setup_tests/../../../cmake/load_config.py" flags "$SETUP_EXE")
[ "$flags" = 0x800 ] || fail "the setup program's dependent-load flags are '${flags:-missing}', not System32 only (0x800)"

setup=$(wintest resources "$(winepath -w "$SETUP_EXE")") || fail "cannot read the setup program's resources"
overlay=$(wintest resources "$(winepath -w "$TARNWELL_EXE")") || fail "cannot read the overlay program's resources"
icons=$(grep '^icon=' <<<"$setup" | cut -d' ' -f1-3 | tr '\n' ' ')
[ "$icons" = "icon=16 32-bit png icon=32 32-bit png icon=128 32-bit png icon=256 32-bit png " ] || fail "icon group 1: $icons"
[ "$(grep '^icon=' <<<"$setup")" = "$(grep '^icon=' <<<"$overlay")" ] || fail "the icon's images differ from the overlay program's"
expected="execution-level=asInvoker
supported-os={8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
common-controls=6.0.0.0
dpi-aware=true/pm
dpi-awareness=PerMonitorV2, PerMonitor
rcdata-101=$(stat -c %s "$TARNWELL_EXE")
file-version=$TARNWELL_VERSION.0
product-version=$TARNWELL_VERSION.0
FileDescription=Tarnwell Setup
ProductName=Tarnwell
FileVersion=$TARNWELL_VERSION
ProductVersion=$TARNWELL_VERSION"
[ "$(grep -v '^icon=' <<<"$setup")" = "$expected" ] || fail "the setup program's resources:
$(grep -v '^icon=' <<<"$setup")"
log "passed"
