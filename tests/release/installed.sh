#!/usr/bin/env bash
# The published programs under Wine (the release in WORK/a, given as SETUP_EXE and
# TARNWELL_EXE): the stripped Setup installs the stripped overlay program, which runs.
source "$(dirname "$0")/../windows/harness.sh"
source "$(dirname "$0")/../windows/setup/lib.sh"

install published
expect_installed
wintest close 10000 "$overlayClass" >/dev/null || fail "the installed overlay did not close"
log "passed"
