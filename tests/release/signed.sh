#!/usr/bin/env bash
# A release signed with a throwaway self-signed code-signing certificate and time-stamped
# by a local time-stamp server: osslsigncode accepts both programs, their time stamps, the
# overlay program inside Setup and the Setup the site offers, and refuses the unsigned
# release (WORK/a). Signing without both files, or with a key that does not fit, fails and
# leaves the program as it was. The release's log names neither the certificate nor the key.
source "$(dirname "$0")/lib.sh"
work=$1
out=$work/signed
signer=$(mktemp -d)
stamper=
trap '[ -z "$stamper" ] || kill "$stamper"; rm -rf "$signer"' EXIT
# certificate NAME USAGE: NAME.pem and NAME.key in the signer's folder, for that key usage.
certificate() {
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$signer/$1.key" -out "$signer/$1.pem" -days 1 \
        -subj "/CN=Tarnwell Test $1" -addext "keyUsage=critical,digitalSignature" \
        -addext "extendedKeyUsage=critical,$2" 2>/dev/null || fail "could not make the $1 certificate"
}
certificate signer codeSigning
certificate tsa timeStamping
python3 "$(dirname "$0")/timestamp_server.py" "$signer" --lifetime 600 &
stamper=$!
for i in $(seq 50); do [ -s "$signer/port" ] && break; sleep 0.2; done
[ -s "$signer/port" ] || fail "the time-stamp server did not start"

verify() {
    osslsigncode verify -in "$1" -CAfile "$signer/signer.pem" -TSA-CAfile "$signer/tsa.pem" >"$work/verify.log" 2>&1
}

TARNWELL_SIGN_CERT=$signer/signer.pem TARNWELL_SIGN_KEY=$signer/signer.key \
    TARNWELL_SIGN_TIMESTAMP=http://127.0.0.1:$(cat "$signer/port") release "$out"
overlay_of "$out/Tarnwell Setup.exe" "$work/signed-embedded.exe"
for program in "$out/Tarnwell.exe" "$out/Tarnwell Setup.exe" "$work/signed-embedded.exe" \
    "$out/site/downloads/Tarnwell Setup.exe"; do
    verify "$program" || fail "$(basename "$program") is not signed: $(cat "$work/verify.log")"
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.log" || fail "$(basename "$program") is not signed with SHA-256"
    grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log" ||
        fail "$(basename "$program") has no valid time stamp: $(cat "$work/verify.log")"
done
cmp -s "$work/signed-embedded.exe" "$out/Tarnwell.exe" || fail "Setup carries another Tarnwell.exe than the signed one"
(cd "$out/site/downloads" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match the signed files"
! grep -q -F "$signer" "$out.log" || fail "the release's log names the certificate or the key"

for program in "$work/a/Tarnwell.exe" "$work/a/Tarnwell Setup.exe"; do
    ! verify "$program" || fail "the unsigned $(basename "$program") passes as signed"
done

# Failures of the signing step itself.
cp "$work/a/Tarnwell.exe" "$work/unsigned.exe"
for case in "cert only:$signer/signer.pem:" "key only::$signer/signer.key" "another key:$signer/signer.pem:$signer/tsa.key"; do
    IFS=: read -r name cert key <<<"$case"
    if TARNWELL_SIGN_CERT=$cert TARNWELL_SIGN_KEY=$key bash "$SOURCE_DIR/release/sign.sh" "$work/unsigned.exe" \
        >"$work/sign.log" 2>&1; then
        fail "signing with $name succeeded"
    fi
    grep -q '^sign.sh: ' "$work/sign.log" || fail "signing with $name said: $(cat "$work/sign.log")"
    cmp -s "$work/unsigned.exe" "$work/a/Tarnwell.exe" || fail "signing with $name changed the program"
    [ ! -e "$work/unsigned.exe.signed" ] || fail "signing with $name left a half-signed file"
done
log "passed"
