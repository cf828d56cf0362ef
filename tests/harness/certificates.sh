# Sourced: a test CA and the server certificates it signs, for the local stand-ins of the
# web site (server.py, hostile.py).

# test_ca DIR: a new CA in DIR (ca.pem, ca.key).
test_ca() {
    mkdir -p "$1"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1/ca.key" -out "$1/ca.pem" -days 2 \
        -subj "/CN=Tarnwell Test CA" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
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
