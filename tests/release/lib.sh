# Sourced by the release tests: failing with a message, and what the published files are.
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
log() { echo "$*"; }

programs=("Tarnwell.exe" "Tarnwell Setup.exe")
objdump=x86_64-w64-mingw32-objdump

# release OUT [SOURCE]: tools/release.sh of SOURCE (this tree by default) into OUT, its
# output in OUT.log.
release() {
    local out=$1 source=${2:-$SOURCE_DIR}
    rm -rf "$out"
    TARNWELL_JOBS=${TARNWELL_JOBS:-4} "$source/tools/release.sh" "$out" >"$out.log" 2>&1 ||
        fail "the release into $out failed:
$(tail -30 "$out.log")"
}

# overlay_of SETUP OUT: the overlay program that SETUP carries as RT_RCDATA 101, into OUT.
overlay_of() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/resource.py" "$1" 10 101 "$2" || fail "no overlay program in $1"
}
