# Tarnwell.exe itself: a GUI program that imports only the reviewed functions, with icon
# group 1 of four PNG images, the asInvoker manifest for Windows 10 with the themed common
# controls (its DPI awareness is set at run time) and its version.
source "$(dirname "$0")/../harness.sh"
source "$(dirname "$0")/../imports.sh"

headers=$(x86_64-w64-mingw32-objdump -p "$TARNWELL_EXE")
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not a Windows GUI program"
expect_imports "$TARNWELL_EXE" "$(dirname "$0")/../../../windows/imports.txt"

resources=$(wintest resources "$(winepath -w "$TARNWELL_EXE")") || fail "cannot read the resources"
expected="icon=16 32-bit png
icon=32 32-bit png
icon=128 32-bit png
icon=256 32-bit png
execution-level=asInvoker
supported-os={8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
common-controls=6.0.0.0
dpi-aware=none
dpi-awareness=none
rcdata-101=0
file-version=$TARNWELL_VERSION.0
product-version=$TARNWELL_VERSION.0
FileDescription=Tarnwell Desktop Snow
ProductName=Tarnwell
FileVersion=$TARNWELL_VERSION
ProductVersion=$TARNWELL_VERSION"
actual=$(sed 's/^\(icon=[0-9]* [^ ]* [^ ]*\).*/\1/' <<<"$resources")
[ "$actual" = "$expected" ] || fail "the resources are:
$resources"
log "passed"
