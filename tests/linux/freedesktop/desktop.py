"""The desktop around the program in the bus tests: a StatusNotifierWatcher and a notification
server of our own on the private session bus that private_bus.sh made, the program under
test with a private configuration folder, and the calls a tray host makes.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

import dbus
import dbus.bus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)

WATCHER = "org.kde.StatusNotifierWatcher"
NOTIFICATIONS = "org.freedesktop.Notifications"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"


class Failure(Exception):
    pass


def log(text):
    print("[%s] %s" % (time.strftime("%H:%M:%S"), text), flush=True)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


# The longest a bus call may take while an update check runs: enough for a loaded machine,
# and far less than the 30 s of a dripping body that a loop stuck on the check would wait.
ANSWER_LIMIT = 5


def wait(condition, seconds, what):
    """Runs the main loop until condition() gives something true, and returns it."""
    end = time.monotonic() + seconds
    while True:
        pump()
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure("timed out after %g s waiting for %s" % (seconds, what))
        time.sleep(0.02)


def private_bus():
    """A connection of its own, so that closing it drops the names it holds."""
    return dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])


class Watcher(dbus.service.Object):
    def __init__(self):
        self.bus = private_bus()
        self.name = dbus.service.BusName(WATCHER, self.bus)
        super().__init__(self.bus, "/StatusNotifierWatcher")
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        self.items.append((str(service), str(sender)))

    def stop(self):
        self.remove_from_connection()
        self.name = None  # releases the name while the connection still stands
        self.bus.close()


class NotificationServer(dbus.service.Object):
    def __init__(self, capabilities=("actions", "body", "body-markup")):
        self.bus = private_bus()
        self.name = dbus.service.BusName(NOTIFICATIONS, self.bus)
        super().__init__(self.bus, "/org/freedesktop/Notifications")
        self.capabilities = list(capabilities)
        self.shown = []

    @dbus.service.method(NOTIFICATIONS, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return self.capabilities

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.shown.append({"id": len(self.shown) + 100, "app": str(app), "icon": str(icon),
                           "summary": str(summary), "body": str(body), "actions": [str(a) for a in actions]})
        return len(self.shown) + 99

    @dbus.service.method(NOTIFICATIONS, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("tests", "tarnwell", "1", "1.2")

    @dbus.service.signal(NOTIFICATIONS, signature="us")
    def ActionInvoked(self, id, action):
        pass

    def next_shown(self, seconds, what):
        """Waits for the next notification after those already taken, and takes it."""
        seen = getattr(self, "taken", 0)
        wait(lambda: len(self.shown) > seen, seconds, what)
        self.taken = seen + 1
        return self.shown[seen]

    def expect(self, body, what, seconds=20):
        """The next notification says body, from Tarnwell."""
        shown = self.next_shown(seconds, what)
        if shown["body"] != body or shown["summary"] != "Tarnwell" or shown["app"] != "Tarnwell":
            raise Failure("%s: the notification is %s, not '%s'" % (what, shown, body))
        return shown

    def nothing_new(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            pump()
            time.sleep(0.05)
        extra = self.shown[getattr(self, "taken", 0):]
        if extra:
            raise Failure("unexpected notifications: %s" % [n["body"] for n in extra])

    def stop(self):
        self.remove_from_connection()
        self.name = None  # releases the name while the connection still stands
        self.bus.close()


class Program:
    """The program under test, its output read line by line as it comes."""

    def __init__(self, command, env):
        # Ends with the test, however the test ends.
        self.process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL"] + command, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = []
        self.errors = []
        for stream, into in ((self.process.stdout, self.lines), (self.process.stderr, self.errors)):
            threading.Thread(target=self._read, args=(stream, into), daemon=True).start()

    @staticmethod
    def _read(stream, into):
        for line in stream:
            into.append(line.rstrip("\n"))

    def line(self, seconds, what, test):
        """Waits for an output line (after those already taken) that passes test."""
        def found():
            taken = getattr(self, "taken", 0)
            for at in range(taken, len(self.lines)):
                if test(self.lines[at]):
                    self.taken = at + 1
                    return self.lines[at]
            return None
        return wait(found, seconds, what)

    def error_line(self, seconds, text):
        return wait(lambda: text in self.errors and text, seconds, "'%s' on standard error" % text)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def bus_names():
    return [str(n) for n in dbus.SessionBus().list_names()]


def item_name(pid):
    return "org.kde.StatusNotifierItem-%d-1" % pid


class Menu:
    """The tray host's view of the program's menu."""

    def __init__(self, service, path):
        self.object = dbus.SessionBus().get_object(service, path)
        self.updates = []
        self.layouts = []
        bus = dbus.SessionBus()
        bus.add_signal_receiver(lambda changed, removed: self.updates.append(changed),
                                signal_name="ItemsPropertiesUpdated", dbus_interface=MENU, path=path)
        bus.add_signal_receiver(lambda revision, parent: self.layouts.append(int(revision)),
                                signal_name="LayoutUpdated", dbus_interface=MENU, path=path)

    @staticmethod
    def of(program):
        """The menu of the program's tray item, once it answers."""
        def ready():
            try:
                menu = Menu(item_name(program.process.pid), "/MenuBar")
                menu.layout()
                return menu
            except dbus.DBusException:
                return None
        return wait(ready, 10, "the program's menu")

    def call(self, method, *args, **kwargs):
        return getattr(self.object, method)(*args, dbus_interface=MENU, **kwargs)

    def layout(self):
        """The rows as (id, label, toggle-type, toggle-state), the separator as (id, '-', '', 0)."""
        revision, (root, properties, children) = self.call("GetLayout", 0, -1, dbus.Array([], signature="s"))
        if root != 0 or properties.get("children-display") != "submenu":
            raise Failure("the root is %d %s" % (root, dict(properties)))
        rows = []
        for child in children:
            id, item, grandchildren = child
            if grandchildren:
                raise Failure("item %d has children" % id)
            if item.get("type") == "separator":
                rows.append((int(id), "-", "", 0))
            else:
                rows.append((int(id), str(item["label"]), str(item.get("toggle-type", "")),
                             int(item.get("toggle-state", 0))))
        return int(revision), rows

    def id_of(self, label):
        for id, text, toggle, state in self.layout()[1]:
            if text == label:
                return id
        raise Failure("no row '%s' in %s" % (label, self.layout()[1]))

    def click(self, label):
        self.call("Event", self.id_of(label), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                  signature="isvu")

    def click_group(self, labels):
        """One EventGroup with a click on each of the rows labelled so now, in order; returns
        the ids it reported unknown."""
        ids = {text: id for id, text, toggle, state in self.layout()[1]}
        return self.call("EventGroup", [(ids[label], "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))
                                        for label in labels], signature="a(isvu)")


ROWS = [
    ("Pause Snow", "", 0), ("Light Flurries", "radio", 0), ("Steady Snow", "radio", 1), ("Snowstorm", "radio", 0),
    ("Wind", "checkmark", 1), ("-", "", 0), ("Send Snowploughs", "", 0), ("Send Santa", "", 0),
    ("Clear Snow", "", 0), ("Start at Login", "checkmark", 0), ("Check for Updates...", "", 0),
    ("Quit Tarnwell", "", 0),
]


def expect_rows(menu, changes):
    """The layout is ROWS with the (label, state) changes; the first label may change too."""
    expected = []
    for label, toggle, state in ROWS:
        for old, new in changes:
            if old == label:
                label, state = (new, state) if isinstance(new, str) else (label, new)
        expected.append((label, toggle, state))
    revision, rows = menu.layout()
    got = [(label, toggle, state) for _, label, toggle, state in rows]
    if got != expected:
        raise Failure("the menu reads\n  %s\nnot\n  %s" % (got, expected))


class Site:
    """Local HTTPS stand-ins for the web site (the tests' servers, tests/harness/), answering
    from files in a folder: server.py (the files of "site/", "count", "status", "delay") or
    hostile.py ("mode", "requests", "connections")."""

    UPDATE_FILE = "/downloads/tarnwell-linux-build.txt"
    SERVERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness")

    def __init__(self, folder, port, ca, name="localhost"):
        """name: the host name of the certificates the servers show unless told another."""
        self.folder, self.port, self.ca, self.name = folder, port, ca, name
        os.makedirs(folder, exist_ok=True)
        self.server = None

    def serve(self, kind="server", name=None):
        """kind: "server" or "hostile"; name: the certificate's host name."""
        self.stop()
        name = name or self.name
        script = os.path.join(self.SERVERS, "server.py" if kind == "server" else "hostile.py")
        ready = os.path.join(self.folder, "ready")
        if os.path.exists(ready):
            os.remove(ready)
        self.server = subprocess.Popen(
            ["setpriv", "--pdeathsig", "KILL", "python3", script, str(self.port),
             os.path.join(self.ca, name + ".pem"), os.path.join(self.ca, name + ".key"), self.folder,
             "--lifetime", "280", "--file", self.UPDATE_FILE])
        wait(lambda: os.path.exists(ready), 10, "the update server (is port %d taken?)" % self.port)

    def stop(self):
        if self.server is not None:
            self.server.terminate()
            self.server.wait()
            self.server = None

    def count(self, name):
        # The server rewrites the file in place: an empty read is one caught in the middle.
        while True:
            try:
                with open(os.path.join(self.folder, name)) as f:
                    text = f.read()
            except FileNotFoundError:
                return 0
            if text:
                return int(text)
            time.sleep(0.01)

    def write(self, name, value):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(value if isinstance(value, bytes) else str(value).encode())

    def publish(self, body, status=200, delay=0):
        """What the update file holds (server.py serves the folder's site/), how it is answered."""
        update_file = os.path.join(self.folder, "site", self.UPDATE_FILE.lstrip("/"))
        os.makedirs(os.path.dirname(update_file), exist_ok=True)
        with open(update_file, "wb") as f:
            f.write(body)
        self.write("status", status)
        self.write("delay", delay)


def recording_opener(folder, record):
    """A folder with an xdg-open that only writes down its arguments, one a line, in record;
    first on PATH, no browser ever starts."""
    bin_dir = os.path.join(folder, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' % record)
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    return bin_dir


def scratch():
    return tempfile.mkdtemp(prefix="tarnwell-desktop-")


def main(run):
    """Runs one scenario, reporting a Failure as the test's failure."""
    try:
        run()
    except Failure as failure:
        log("FAILED: %s" % failure)
        sys.exit(1)
    log("passed")
