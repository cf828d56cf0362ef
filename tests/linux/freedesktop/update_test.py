"""The update check against a local HTTPS stand-in for the web site, whose CA only this test's
mount namespace trusts (with_test_ca.sh): the notification once per build and its
"Download" action, the answers of a manual check, every kind of failure and hostile answer,
a manual request during a quiet check, a server without actions, and no notification
service at all.
Usage (on a private bus, inside with_test_ca.sh): update_test.py SHELL_HOST PORT CA_DIR
"""
import os
import subprocess
import sys
import time

import dbus
import dbus.service

from desktop import (ANSWER_LIMIT, MENU, NOTIFICATIONS, Failure, Menu, NotificationServer, Program, Site, item_name,
                     log, main, private_bus, recording_opener, scratch, wait)

NEWER = "A Tarnwell update is available. Open the download page?"
UP_TO_DATE = "Tarnwell is up to date."
COULD_NOT = "Could not check for updates."


class Impostor(dbus.service.Object):
    """Another connection on the bus that sends the notification server's signals."""

    def __init__(self):
        self.bus = private_bus()
        super().__init__(self.bus, "/org/freedesktop/Notifications")

    @dbus.service.signal(NOTIFICATIONS, signature="us")
    def ActionInvoked(self, id, action):
        pass


def run():
    host, port, ca = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    page = "https://localhost:%d/downloads" % port
    folder = scratch()
    opened = os.path.join(folder, "opened.txt")
    config = os.path.join(folder, "config")
    settings = os.path.join(config, "tarnwell", "settings")
    env = dict(os.environ, XDG_CONFIG_HOME=config, PATH=recording_opener(folder, opened) + ":" + os.environ["PATH"])
    notifications = NotificationServer()
    site = Site(os.path.join(folder, "site"), port, ca)
    requests = lambda: site.count("count")

    def start():
        program = Program([host], env)
        return program, Menu.of(program)

    def stop(program):
        program.stop()

    expect = notifications.expect

    def settings_text():
        try:
            with open(settings) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    site.serve()

    # A newer build at start: the quiet first check tells of it, with the Download action,
    # and the build counts as announced whatever the user does.
    site.publish(b"8\r\n")
    program, menu = start()
    shown = expect(NEWER, "the newer build at start")
    if shown["actions"] != ["download", "Download"]:
        raise Failure("the actions are %s" % shown["actions"])
    if settings_text() != "LastUpdateShown=8\n":
        raise Failure("the settings read '%s'" % settings_text())
    stop(program)
    # Another quiet check (the next start) of the same build says nothing.
    program, menu = start()
    wait(lambda: requests() == 2, 10, "the second start's check")
    notifications.nothing_new(2)
    # A manual check always tells; only our own notification's action, from the server that
    # showed it, opens the page, and only once however often it comes.
    menu.click("Check for Updates...")
    shown = expect(NEWER, "the newer build after a manual check")
    children = lambda: subprocess.run(["ps", "--ppid", str(program.process.pid), "-o", "stat="],
                                      capture_output=True, text=True).stdout.split()

    def opened_after(signals, what):
        """The lines xdg-open was given once the program has read the signals and reaped its
        children: each sender's call after its signals arrives after them."""
        for sender, id, action in signals:
            sender.ActionInvoked(id, action)
        for sender in {sender for sender, _, _ in signals}:
            sender.bus.get_object(item_name(program.process.pid), "/MenuBar").GetLayout(
                0, 0, dbus.Array([], signature="s"), dbus_interface=MENU)
        wait(lambda: not children(), 5, "xdg-open to be reaped after %s" % what)
        return open(opened).read().splitlines() if os.path.exists(opened) else []

    impostor = Impostor()
    for signal, what in (((notifications, shown["id"] + 1, "download"), "another notification's action"),
                         ((notifications, shown["id"], "default"), "another action"),
                         ((impostor, shown["id"], "download"), "the action from another connection")):
        if opened_after([signal], what):
            raise Failure("%s opened the page" % what)
    lines = opened_after([(notifications, shown["id"], "download")] * 20, "Download 20 times")
    if lines != [page]:
        raise Failure("xdg-open was given %s for Download 20 times, not once '%s'" % (lines, page))
    log("Download opened %s" % page)

    # Not newer: only a manual check answers.
    site.publish(b"7")
    menu.click("Check for Updates...")
    expect(UP_TO_DATE, "a manual check of the same build")

    # Failures: a manual check says so.
    for body, status in ((b"8\r\n", 404), (b" 7", 200), (b"7 ", 200), (b"+7", 200), (b"0", 200), (b"-3", 200),
                         (b"1" * 32, 200), (b"2147483648", 200), (b"", 200)):
        site.publish(body, status)
        menu.click("Check for Updates...")
        expect(COULD_NOT, "a manual check of %r (status %d)" % (body, status))
    stop(program)
    # ... and a quiet one says nothing.
    before = requests()
    program, menu = start()
    wait(lambda: requests() == before + 1, 10, "the quiet check at start")
    notifications.nothing_new(2)
    stop(program)

    # "Check for Updates..." during a slow quiet check makes no second request, and the
    # result is told as a manual one.
    site.publish(b"7", 200, 4)
    before = requests()
    program, menu = start()
    wait(lambda: requests() == before + 1, 10, "the quiet check at start")
    menu.click("Check for Updates...")
    expect(UP_TO_DATE, "the quiet check's result, as a manual one")
    if requests() != before + 1:
        raise Failure("a manual check during a running one made a request")
    site.publish(b"7")

    # Hostile answers: each ends as a failure while the loop keeps answering.
    site.serve("hostile")
    for mode in ("big", "garbage", "drip"):
        site.write("mode", mode)
        asked = time.monotonic()
        menu.click("Check for Updates...")
        if mode == "drip":
            # The 30-second limit ends it; the menu answers at once all the while.
            for _ in range(5):
                time.sleep(4)
                started = time.monotonic()
                menu.layout()
                if time.monotonic() - started > ANSWER_LIMIT:
                    raise Failure("the loop took %.1f s to answer during the drip" % (time.monotonic() - started))
        expect(COULD_NOT, "the %s answer" % mode, 45)
        log("'%s' for the %s answer after %.1f s" % (COULD_NOT, mode, time.monotonic() - asked))
    # A certificate for another name: the connection is refused before any request.
    site.serve("hostile", "elsewhere.invalid")
    connections, before = site.count("connections"), site.count("requests")
    menu.click("Check for Updates...")
    expect(COULD_NOT, "the certificate for another name")
    if site.count("connections") <= connections or site.count("requests") != before:
        raise Failure("the check did not connect, or made a request over the wrong certificate")
    # No server at all.
    site.stop()
    menu.click("Check for Updates...")
    expect(COULD_NOT, "no server")
    # And the next check works again.
    site.serve()
    menu.click("Check for Updates...")
    expect(UP_TO_DATE, "the server back")

    # A server without actions gets the page's address in the text.
    notifications.capabilities = ["body"]
    site.publish(b"9\n")
    menu.click("Check for Updates...")
    expect("A Tarnwell update is available: " + page, "a newer build on a server without actions")
    if settings_text() != "LastUpdateShown=9\n":
        raise Failure("the settings read '%s'" % settings_text())

    # Without a notification service the answer goes to standard error.
    notifications.stop()
    site.publish(b"7")
    menu.click("Check for Updates...")
    program.error_line(20, "tarnwell: " + UP_TO_DATE)
    menu.click("Quit Tarnwell")
    wait(lambda: program.process.poll() is not None, 10, "the program to end")
    site.stop()


main(run)
