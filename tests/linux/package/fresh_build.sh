#!/usr/bin/env bash
# The README's one command for the package: in a build folder only configured, the target
# tarnwell-deb builds what the package holds and packs it, without building the rest.
# Usage: fresh_build.sh SOURCE_DIR VERSION GENERATOR; from ctest TEST_OUTPUT (kept logs).
source "$(dirname "$0")/../../harness/common.sh" package
source=$1
version=$2
generator=$3
build=$harness_dir/build

cmake -S "$source" -B "$build" -G "$generator" >"$harness_dir/configure.log" 2>&1 || fail "configure failed"
cmake --build "$build" --target tarnwell-deb >"$harness_dir/build.log" 2>&1 || fail "the package target failed"
deb=$build/tarnwell_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb"
files=$(dpkg-deb -c "$deb")
grep -q ' \./usr/bin/tarnwell$' <<<"$files" || fail "the package holds no program: $files"
# Not the whole build: the driver and the tests were not made.
[ ! -e "$build/tools/sim/tarnwell-sim" ] || fail "the package target built the driver too"
log "passed: $(grep -c '^\[' "$harness_dir/build.log" || true) build steps for $(basename "$deb")"
