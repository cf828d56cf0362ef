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

from desktop import Failure, Menu, NotificationServer, Program, item_name, log, main, scratch, wait

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_TESTS = os.path.join(HERE, "..", "wine")
UPDATE_FILE = "/downloads/tarnwell-linux-build.txt"
NEWER = "A Tarnwell update is available. Open the download page?"
UP_TO_DATE = "Tarnwell is up to date."
COULD_NOT = "Could not check for updates."


def run():
    host, port, ca = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    page = "https://localhost:%d/downloads" % port
    folder = scratch()
    site = os.path.join(folder, "site")
    os.makedirs(site)
    bin_dir = os.path.join(folder, "bin")
    os.makedirs(bin_dir)
    opened = os.path.join(folder, "opened.txt")
    # Opening the page only writes down what xdg-open was given, one argument a line.
    with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' % opened)
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    config = os.path.join(folder, "config")
    settings = os.path.join(config, "tarnwell", "settings")
    env = dict(os.environ, XDG_CONFIG_HOME=config, PATH=bin_dir + ":" + os.environ["PATH"])
    notifications = NotificationServer()
    servers = []

    def serve(script, name, *extra):
        for server in servers:
            server.terminate()
            server.wait()
        servers.clear()
        if os.path.exists(os.path.join(site, "ready")):
            os.remove(os.path.join(site, "ready"))
        servers.append(subprocess.Popen(
            ["python3", script, str(port), os.path.join(ca, name + ".pem"), os.path.join(ca, name + ".key"), site,
             "--lifetime", "280", "--file", UPDATE_FILE]))
        wait(lambda: os.path.exists(os.path.join(site, "ready")), 10, "the update server (is port %d taken?)" % port)

    def count(name):
        try:
            with open(os.path.join(site, name)) as f:
                return int(f.read())
        except FileNotFoundError:
            return 0

    def publish(body, status=200, delay=0):
        for name, value in (("body", body), ("status", str(status).encode()), ("delay", str(delay).encode())):
            with open(os.path.join(site, name), "wb") as f:
                f.write(value)

    def start():
        program = Program([host], env)
        name = item_name(program.process.pid)
        menu = wait(lambda: _menu(name), 10, "the program's menu")
        return program, menu

    def _menu(name):
        try:
            menu = Menu(name, "/MenuBar")
            menu.layout()
            return menu
        except Exception:
            return None

    def stop(program):
        program.stop()

    def expect(body, what, seconds=20):
        shown = notifications.next_shown(seconds, what)
        if shown["body"] != body or shown["summary"] != "Tarnwell" or shown["app"] != "Tarnwell":
            raise Failure("%s: the notification is %s, not '%s'" % (what, shown, body))
        return shown

    def settings_text():
        try:
            with open(settings) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    serve(os.path.join(WINE_TESTS, "update", "server.py"), "localhost")
    requests = lambda: count("count")

    # A newer build at start: the quiet first check tells of it, with the Download action,
    # and the build counts as announced whatever the user does.
    publish(b"8\r\n")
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
    # A manual check always tells; only our own notification's action opens the page.
    menu.click("Check for Updates...")
    shown = expect(NEWER, "the newer build after a manual check")
    notifications.ActionInvoked(shown["id"] + 1, "download")
    notifications.ActionInvoked(shown["id"], "default")
    time.sleep(1)
    if os.path.exists(opened):
        raise Failure("another notification's action opened the page")
    notifications.ActionInvoked(shown["id"], "download")
    wait(lambda: os.path.exists(opened) and open(opened).read(), 10, "xdg-open")
    if open(opened).read() != page + "\n":
        raise Failure("xdg-open was given '%s'" % open(opened).read())
    log("Download opened %s" % page)

    # Not newer: only a manual check answers.
    publish(b"7")
    menu.click("Check for Updates...")
    expect(UP_TO_DATE, "a manual check of the same build")

    # Failures: a manual check says so.
    for body, status in ((b"8\r\n", 404), (b" 7", 200), (b"7 ", 200), (b"+7", 200), (b"0", 200), (b"-3", 200),
                         (b"1" * 32, 200), (b"2147483648", 200), (b"", 200)):
        publish(body, status)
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
    publish(b"7", 200, 4)
    before = requests()
    program, menu = start()
    wait(lambda: requests() == before + 1, 10, "the quiet check at start")
    menu.click("Check for Updates...")
    expect(UP_TO_DATE, "the quiet check's result, as a manual one")
    if requests() != before + 1:
        raise Failure("a manual check during a running one made a request")
    publish(b"7")

    # Hostile answers: each ends as a failure while the loop keeps answering.
    serve(os.path.join(WINE_TESTS, "reliability", "hostile.py"), "localhost")
    for mode in ("big", "garbage", "drip"):
        with open(os.path.join(site, "mode"), "w") as f:
            f.write(mode)
        asked = time.monotonic()
        menu.click("Check for Updates...")
        if mode == "drip":
            # The 30-second limit ends it; the menu answers at once all the while.
            for _ in range(5):
                time.sleep(4)
                started = time.monotonic()
                menu.layout()
                if time.monotonic() - started > 1:
                    raise Failure("the loop took %.1f s to answer during the drip" % (time.monotonic() - started))
        expect(COULD_NOT, "the %s answer" % mode, 45)
        log("'%s' for the %s answer after %.1f s" % (COULD_NOT, mode, time.monotonic() - asked))
    # A certificate for another name: the connection is refused before any request.
    serve(os.path.join(WINE_TESTS, "reliability", "hostile.py"), "elsewhere.invalid")
    connections, before = count("connections"), count("requests")
    menu.click("Check for Updates...")
    expect(COULD_NOT, "the certificate for another name")
    if count("connections") <= connections or count("requests") != before:
        raise Failure("the check did not connect, or made a request over the wrong certificate")
    # No server at all.
    for server in servers:
        server.terminate()
        server.wait()
    menu.click("Check for Updates...")
    expect(COULD_NOT, "no server")
    # And the next check works again.
    serve(os.path.join(WINE_TESTS, "update", "server.py"), "localhost")
    menu.click("Check for Updates...")
    expect(UP_TO_DATE, "the server back")

    # A server without actions gets the page's address in the text.
    notifications.capabilities = ["body"]
    publish(b"9\n")
    menu.click("Check for Updates...")
    expect("A Tarnwell update is available: " + page, "a newer build on a server without actions")
    if settings_text() != "LastUpdateShown=9\n":
        raise Failure("the settings read '%s'" % settings_text())

    # Without a notification service the answer goes to standard error.
    notifications.stop()
    publish(b"7")
    menu.click("Check for Updates...")
    program.error_line(20, "tarnwell: " + UP_TO_DATE)
    menu.click("Quit Tarnwell")
    wait(lambda: program.process.poll() is not None, 10, "the program to end")
    for server in servers:
        server.terminate()


main(run)
