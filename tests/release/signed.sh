#!/usr/bin/env bash
# A release signed with a throwaway self-signed code-signing certificate: osslsigncode
# accepts both programs, the overlay program inside Setup and the Setup the site offers,
# and refuses the unsigned release (WORK/a). Signing without both files, or with a key
# that does not fit, fails and leaves the program as it was. The release's log names
# neither the certificate nor the key.
source "$(dirname "$0")/lib.sh"
work=$1
out=$work/signed
signer=$(mktemp -d)
trap 'rm -rf "$signer"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$signer/key.pem" -out "$signer/cert.pem" -days 1 \
    -subj "/CN=Tarnwell Test Signer" -addext "keyUsage=critical,digitalSignature" \
    -addext "extendedKeyUsage=codeSigning" 2>/dev/null || fail "could not make a certificate"

verify() { osslsigncode verify -in "$1" -CAfile "$signer/cert.pem" >"$work/verify.log" 2>&1; }

TARNWELL_SIGN_CERT=$signer/cert.pem TARNWELL_SIGN_KEY=$signer/key.pem release "$out"
overlay_of "$out/Tarnwell Setup.exe" "$work/signed-embedded.exe"
for program in "$out/Tarnwell.exe" "$out/Tarnwell Setup.exe" "$work/signed-embedded.exe" \
    "$out/site/downloads/Tarnwell Setup.exe"; do
    verify "$program" || fail "$(basename "$program") is not signed: $(cat "$work/verify.log")"
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.log" || fail "$(basename "$program") is not signed with SHA-256"
done
cmp -s "$work/signed-embedded.exe" "$out/Tarnwell.exe" || fail "Setup carries another Tarnwell.exe than the signed one"
(cd "$out/site/downloads" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match the signed files"
! grep -q -F "$signer" "$out.log" || fail "the release's log names the certificate or the key"

for program in "$work/a/Tarnwell.exe" "$work/a/Tarnwell Setup.exe"; do
    ! verify "$program" || fail "the unsigned $(basename "$program") passes as signed"
done

# Failures of the signing step itself.
cp "$work/a/Tarnwell.exe" "$work/unsigned.exe"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$signer/other.pem" -out /dev/null -days 1 -subj "/CN=Other" 2>/dev/null
for case in "cert only:$signer/cert.pem:" "key only::$signer/key.pem" "another key:$signer/cert.pem:$signer/other.pem"; do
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
