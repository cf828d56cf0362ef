# Sourced after harness.sh by the update tests: a test CA that the prefix trusts, and
# certificates it signs for the local stand-ins of the web site.

# trusted_ca DIR: a new CA in DIR (ca.pem, ca.key), trusted by WinINet in the prefix.
trusted_ca() {
    local ca=$1 sha1 blob
    mkdir -p "$ca"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$ca/ca.key" -out "$ca/ca.pem" -days 2 \
        -subj "/CN=Tarnwell Test CA" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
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

# certificate DIR NAME: DIR/NAME.pem and DIR/NAME.key, a server certificate for the DNS
# name NAME signed by the CA in DIR.
certificate() {
    local ca=$1 name=$2
    openssl req -newkey rsa:2048 -nodes -keyout "$ca/$name.key" -out "$ca/$name.csr" -subj "/CN=$name" 2>/dev/null
    printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n' "$name" >"$ca/$name.ext"
    openssl x509 -req -in "$ca/$name.csr" -CA "$ca/ca.pem" -CAkey "$ca/ca.key" -CAcreateserial \
        -out "$ca/$name.pem" -days 2 -extfile "$ca/$name.ext" 2>/dev/null
}
