# Sourced by the sway tests: sway refuses to run as root, so as root it runs as this
# unprivileged user, made by the first test that needs it (tests run side by side: one makes
# it, under a lock).
sway_user=tarnwell-wayland

# make_sway_user: makes the user unless it is there.
make_sway_user() {
    flock /tmp/tarnwell-wayland-user.lock sh -c "id -u $sway_user >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin $sway_user" ||
        fail "the test user could not be made"
}
