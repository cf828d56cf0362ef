# Sourced after harness.sh by the update tests: the test CA (tests/harness/certificates.sh,
# which gives certificate DIR NAME too), trusted in the prefix.
source "$harness_lib/certificates.sh"

# trusted_ca DIR: a new CA in DIR (ca.pem, ca.key), trusted by WinINet in the prefix.
trusted_ca() {
    local ca=$1 sha1 blob
    test_ca "$ca"
    openssl x509 -in "$ca/ca.pem" -outform der -out "$ca/ca.der"
    # The store keeps each certificate as a blob of properties: 3 (its SHA-1), then 0x20 (DER).
    sha1=$(openssl x509 -in "$ca/ca.der" -inform der -noout -fingerprint -sha1 | cut -d= -f2 | tr -d :)
    blob=$(python3 -c '
import struct, sys
sha, der = bytes.fromhex(sys.argv[1]), open(sys.argv[2], "rb").read()
print((struct.pack("<III", 3, 1, len(sha)) + sha + struct.pack("<III", 0x20, 1, len(der)) + der).hex())' \
        "$sha1" "$ca/ca.der")
    wine reg add "HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$sha1" /v Blob \
        /t REG_BINARY /d "$blob" /f >/dev/null || fail "could not trust the test CA"
}
