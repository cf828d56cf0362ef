#!/usr/bin/env bash
# with_test_ca.sh DIR COMMAND...: makes a test CA in DIR with certificates for localhost and
# for another name, then runs COMMAND in a mount namespace of its own where the system's CA
# store (/etc/ssl/certs) holds that CA alone. Outside the namespace nothing trusts it.
set -euo pipefail
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir/trust"
source "$(dirname "$0")/../../harness/certificates.sh"
test_ca "$dir"
for name in localhost elsewhere.invalid; do
    certificate "$dir" "$name"
done
cp "$dir/ca.pem" "$dir/trust/ca-certificates.crt"
# The bundle libcurl reads, and the folder it looks certificates up in.
[ "$(id -u)" = 0 ] && namespace=(unshare --mount --propagation private) ||
    namespace=(unshare --map-root-user --mount --propagation private)
exec "${namespace[@]}" bash -c 'mount --bind "$0/trust" /etc/ssl/certs && exec "$@"' "$dir" "$@"
