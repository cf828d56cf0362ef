#!/usr/bin/env bash
# The driver's command line: a script file, standard input, and the usage errors.
set -u
sim=$1
failures=0
expect() {  # expect NAME WANTED-CODE WANTED-STDERR-PATTERN -- COMMAND...
    local name=$1 code=$2 pattern=$3
    shift 4
    local err actual
    err=$("$@" 2>&1 >/dev/null)
    actual=$?
    if [ "$actual" != "$code" ] || { [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$err"; }; then
        echo "FAIL $name: exit $actual, stderr: $err"
        failures=$((failures + 1))
    fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'seed 3\nscreen 100 80\nstep 0.1 5\ndump\n' >"$dir/ok.tarn"

expect "script file" 0 "" -- "$sim" "$dir/ok.tarn"
expect "no arguments" 2 "^tarnwell-sim: usage: " -- "$sim"
expect "two scripts" 2 "^tarnwell-sim: usage: " -- "$sim" "$dir/ok.tarn" "$dir/ok.tarn"
expect "missing script" 2 "^tarnwell-sim: cannot read script .*missing.tarn" -- "$sim" "$dir/missing.tarn"
expect "demo without a folder" 2 "^tarnwell-sim: usage: " -- "$sim" --demo

from_file=$("$sim" "$dir/ok.tarn")
from_stdin=$("$sim" - <"$dir/ok.tarn")
[ "$from_file" = "$from_stdin" ] || { echo "FAIL stdin differs from file"; failures=$((failures + 1)); }
[ "$(head -c 6 <<<"$from_file")" = "world " ] || { echo "FAIL no dump"; failures=$((failures + 1)); }

bad=$(printf 'screen 10 10\ndump\nstep 2\ndump\n' | "$sim" - 2>"$dir/err")
code=$?
[ "$code" = 2 ] && [ "$(grep -c '^world' <<<"$bad")" = 1 ] &&
    [ "$(cat "$dir/err")" = "tarnwell-sim: line 3: step: dt must be a number in (0, 1]" ] ||
    { echo "FAIL bad line: exit $code, stderr $(cat "$dir/err")"; failures=$((failures + 1)); }

echo "$((9 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
