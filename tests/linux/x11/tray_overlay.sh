# The program on a real desktop with a private session bus (tray_overlay_test.py), its web site
# (SITE_HOST, UPDATE_PORT) a local HTTPS server (CA_DIR and the namespace from with_test_ca.sh).
HARNESS_LIMIT=170
source "$(dirname "$0")/harness.sh"
bash "$(dirname "$0")/../freedesktop/private_bus.sh" /usr/bin/python3 "$(dirname "$0")/tray_overlay_test.py" "$TARNWELL" "$UPDATE_PORT" "$CA_DIR" "$SITE_HOST" \
    >"$harness_dir/desktop.log" 2>&1 || { cat "$harness_dir/desktop.log" >&2; fail "see the lines above"; }
grep -v 'fd limit' "$harness_dir/desktop.log" >&2 || true
log "passed"
