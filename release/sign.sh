#!/usr/bin/env bash
# sign.sh PROGRAM: signs a Windows program in place, Authenticode with SHA-256, with the PEM
# certificate and key that TARNWELL_SIGN_CERT and TARNWELL_SIGN_KEY name, time-stamped by
# the server at TARNWELL_SIGN_TIMESTAMP when that is set. Nothing here prints their values.
set -euo pipefail
program=$1

if [ -z "${TARNWELL_SIGN_CERT:-}" ] || [ -z "${TARNWELL_SIGN_KEY:-}" ]; then
    echo "sign.sh: signing needs both TARNWELL_SIGN_CERT and TARNWELL_SIGN_KEY" >&2
    exit 1
fi
arguments=(sign -h sha256 -certs "$TARNWELL_SIGN_CERT" -key "$TARNWELL_SIGN_KEY")
if [ -n "${TARNWELL_SIGN_TIMESTAMP:-}" ]; then
    arguments+=(-ts "$TARNWELL_SIGN_TIMESTAMP")
fi
rm -f "$program.signed"
if ! osslsigncode "${arguments[@]}" -in "$program" -out "$program.signed" >/dev/null; then
    rm -f "$program.signed"
    echo "sign.sh: could not sign $(basename "$program")" >&2
    exit 1
fi
mv "$program.signed" "$program"
