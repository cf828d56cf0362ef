#!/usr/bin/env bash
# with_test_ca.sh [--site HOST] DIR COMMAND...: makes a test CA in DIR with certificates for
# localhost and for another name, then runs COMMAND in a mount namespace of its own where the
# system's CA store (/etc/ssl/certs) holds that CA alone. Outside the namespace nothing trusts
# it. With --site, HOST (the web site the program is built for) gets a certificate too, and
# COMMAND runs in a network namespace of its own as well, where HOST is the loopback alone:
# the program as shipped reaches the tests' server there, and nothing else.
set -euo pipefail
site=""
if [ "$1" = --site ]; then
    site=$2
    shift 2
fi
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir/trust"
source "$(dirname "$0")/../../harness/certificates.sh"
test_ca "$dir"
for name in localhost elsewhere.invalid $site; do
    certificate "$dir" "$name"
done
cp "$dir/ca.pem" "$dir/trust/ca-certificates.crt"
# The bundle libcurl reads, and the folder it looks certificates up in.
namespace=(unshare --mount --propagation private)
[ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
if [ -z "$site" ]; then
    exec "${namespace[@]}" bash -c 'mount --bind "$0/trust" /etc/ssl/certs && exec "$@"' "$dir" "$@"
fi
printf '127.0.0.1 localhost %s\n::1 localhost\n' "$site" >"$dir/hosts"
exec "${namespace[@]}" --net bash -c 'ip link set lo up && mount --bind "$0/trust" /etc/ssl/certs &&
    mount --bind "$0/hosts" /etc/hosts && exec "$@"' "$dir" "$@"
