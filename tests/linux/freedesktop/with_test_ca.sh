#!/usr/bin/env bash
# with_test_ca.sh DIR COMMAND...: makes a test CA in DIR with certificates for localhost and
# for another name, then runs COMMAND in a mount namespace of its own where the system's CA
# store (/etc/ssl/certs) holds that CA alone. Outside the namespace nothing trusts it.
set -euo pipefail
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir/trust"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 2 \
    -subj "/CN=Tarnwell Test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
for name in localhost elsewhere.invalid; do
    openssl req -newkey rsa:2048 -nodes -keyout "$dir/$name.key" -out "$dir/$name.csr" -subj "/CN=$name" 2>/dev/null
    printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n' "$name" >"$dir/$name.ext"
    openssl x509 -req -in "$dir/$name.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
        -out "$dir/$name.pem" -days 2 -extfile "$dir/$name.ext" 2>/dev/null
done
cp "$dir/ca.pem" "$dir/trust/ca-certificates.crt"
# The bundle libcurl reads, and the folder it looks certificates up in.
[ "$(id -u)" = 0 ] && namespace=(unshare --mount --propagation private) ||
    namespace=(unshare --map-root-user --mount --propagation private)
exec "${namespace[@]}" bash -c 'mount --bind "$0/trust" /etc/ssl/certs && exec "$@"' "$dir" "$@"
