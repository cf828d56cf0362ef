"""The tray item and its menu, as a tray host sees them: the item registers with a watcher
that comes after it and again with one that restarts; its properties and the icon; the
menu's layout with its labels and check marks; every command clicked; start at login with
the program replaced under it, the file changed outside and a folder that cannot be written;
quit ends the program with 0.
Then calls no host makes, on a program of their own: numbers at the ends of their range, ids
and names repeated tens of thousands of times, groups of 20,000 clicks; each is answered for
what it asks (every id once), a group of clicks acts as its net effect, and the timings of the
biggest calls are printed.
Usage (on a private bus): tray_test.py SHELL_HOST ICON_TOOL
"""
import ctypes
import os
import shutil
import struct
import subprocess
import sys
import time

import dbus

from desktop import (ITEM, MENU, PROPERTIES, ROWS, Failure, Menu, NotificationServer, Program, Watcher, bus_names,
                     expect_rows, item_name, log, main, scratch, wait)

INT32_MIN, INT32_MAX = -2 ** 31, 2 ** 31 - 1
# The sizes panels draw (22 and 24 the common ones), and the large ones for high resolutions.
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

def icon_pixels(tool, size, folder):
    """The icon generator's PNG of that size as raw RGBA bytes."""
    png = os.path.join(folder, "icon-%d.png" % size)
    subprocess.run([tool, "--png", str(size), png], check=True)
    return subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout


def check_item(name, tool, folder):
    item = dbus.SessionBus().get_object(name, "/StatusNotifierItem")
    properties = item.GetAll(ITEM, dbus_interface=PROPERTIES)
    expected = {"Id": "tarnwell", "Title": "Tarnwell", "Category": "ApplicationStatus", "Status": "Active",
                "ItemIsMenu": True, "IconName": "tarnwell"}
    for key, value in expected.items():
        if properties.get(key) != value:
            raise Failure("%s is %r, not %r" % (key, properties.get(key), value))
    if str(properties["ToolTip"][2]) != "Tarnwell":
        raise Failure("the tooltip is %r" % (properties["ToolTip"],))
    pixmaps = properties["IconPixmap"]
    if [(int(w), int(h)) for w, h, _ in pixmaps] != [(size, size) for size in ICON_SIZES]:
        raise Failure("the icon's sizes are %s" % [(int(w), int(h)) for w, h, _ in pixmaps])
    for width, height, data in pixmaps:
        rgba = icon_pixels(tool, int(width), folder)
        argb = bytes(data)
        # Network byte order and straight alpha: A, R, G, B of the very pixels the PNG holds.
        if argb != b"".join(rgba[i + 3:i + 4] + rgba[i:i + 3] for i in range(0, len(rgba), 4)):
            raise Failure("the %d-pixel icon differs from the generator's" % width)
    # Places and a scroll delta at the ends of their range are answered all the same.
    for method, args in (("SecondaryActivate", (INT32_MIN, INT32_MAX)), ("ContextMenu", (INT32_MAX, INT32_MIN)),
                         ("Scroll", (INT32_MIN, "vertical"))):
        getattr(item, method)(*args, dbus_interface=ITEM)
    # Activate fails: a host that reads no ItemIsMenu (Plasma) then opens the menu.
    for args in ((0, 0), (INT32_MIN, INT32_MAX)):
        try:
            item.Activate(*args, dbus_interface=ITEM)
            raise Failure("Activate%s succeeded: Plasma would open no menu" % (args,))
        except dbus.DBusException as error:
            if error.get_dbus_name() != "org.freedesktop.DBus.Error.NotSupported":
                raise Failure("Activate%s failed with %s" % (args, error.get_dbus_name()))
    return str(properties["Menu"])


class EntryChanges:
    """Counts what happens to the autostart entry, as inotify reports it in its folder: written
    in place, renamed into place or deleted, one event each; an overflowing queue counts too."""
    MASK = 0x8 | 0x80 | 0x200  # IN_CLOSE_WRITE, IN_MOVED_TO, IN_DELETE
    OVERFLOW = 0x4000

    def __init__(self, entry):
        self.name = os.path.basename(entry).encode()
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.path.dirname(entry).encode(), self.MASK) < 0:
            raise OSError(ctypes.get_errno(), "inotify on %s" % os.path.dirname(entry))

    def take(self):
        """The changes since the last take."""
        changes = 0
        while True:
            try:
                data = os.read(self.fd, 1 << 16)
            except BlockingIOError:
                return changes
            at = 0
            while at < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].rstrip(b"\0")
                at += 16 + length
                if mask & self.OVERFLOW or name == self.name:
                    changes += 1


def cpu_seconds(pid):
    """The process's user and system time so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def timed(program, what, call):
    """call()'s result; how long it took, and the program's processor time in it, logged."""
    cpu, start = cpu_seconds(program.process.pid), time.monotonic()
    result = call()
    log("%s: %.3f s, the program's processor time %.2f s" % (what, time.monotonic() - start,
                                                              cpu_seconds(program.process.pid) - cpu))
    return result


def hostile_calls(host, folder):
    config = os.path.join(folder, "hostile")
    entry = os.path.join(config, "autostart", "tarnwell.desktop")
    os.makedirs(os.path.dirname(entry))
    program = Program([host], dict(os.environ, XDG_CONFIG_HOME=config, XDG_CONFIG_DIRS=os.path.join(folder, "xdg")))
    menu = Menu.of(program)
    labels = [label for label, toggle, state in ROWS]
    no_names = dbus.Array([], signature="s")

    def children(parent, depth, names=no_names):
        return len(menu.call("GetLayout", parent, depth, names)[1][2])

    def refused(method, *args, **kwargs):
        try:
            menu.call(method, *args, **kwargs)
        except dbus.DBusException as error:
            return error.get_dbus_name() == "org.freedesktop.DBus.Error.InvalidArgs"
        return False

    click = (INT32_MIN, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(2 ** 32 - 1))
    # Numbers at the ends of their range: a negative depth is every level.
    for what, call, expected in (
            ("GetLayout at depth INT32_MIN", lambda: children(0, INT32_MIN), len(ROWS)),
            ("GetLayout at depth INT32_MAX", lambda: children(0, INT32_MAX), len(ROWS)),
            ("GetLayout at depth 0", lambda: children(0, 0), 0),
            ("GetLayout of the last row at depth INT32_MIN", lambda: children(len(ROWS), INT32_MIN), 0),
            ("GetLayout of item INT32_MIN", lambda: refused("GetLayout", INT32_MIN, -1, no_names), True),
            ("GetLayout of item INT32_MAX", lambda: refused("GetLayout", INT32_MAX, INT32_MIN, no_names), True),
            ("GetProperty of item INT32_MIN", lambda: refused("GetProperty", INT32_MIN, "label"), True),
            ("Event on item INT32_MIN at the last time", lambda: refused("Event", *click, signature="isvu"), True),
            ("AboutToShow of item INT32_MAX", lambda: refused("AboutToShow", INT32_MAX), True),
            ("EventGroup on item INT32_MIN", lambda: list(menu.call("EventGroup", [click], signature="a(isvu)")),
             [INT32_MIN]),
    ):
        got = call()
        if got != expected:
            raise Failure("%s gave %r, not %r" % (what, got, expected))

    # Repeated ids and names: each item answered once, with each property once.
    wind = labels.index("Wind") + 1
    got = menu.call("GetGroupProperties", [wind, 99, wind, INT32_MIN, wind], ["toggle-state", "x", "toggle-state"])
    if [(int(i), dict(p)) for i, p in got] != [(wind, {"toggle-state": 1})]:
        raise Failure("GetGroupProperties of Wind three times gave %s" % got)
    # An entry made outside shows as an update of the root.
    with open(entry, "w") as f:
        f.write("[Desktop Entry]\nExec=/elsewhere/tarnwell\n")
    updates, unknown = menu.call("AboutToShowGroup", [0, 99, 0, 99, INT32_MIN] * 20000)
    if list(updates) != [0] or sorted(unknown) != [INT32_MIN, 99]:
        raise Failure("AboutToShowGroup of 100,000 ids gave %d updates and %d unknown" % (len(updates), len(unknown)))
    os.remove(entry)
    ids = [i % (len(ROWS) + 1) for i in range(60000)]
    names = ["name-%d" % i for i in range(60000)] + ["label"]
    got = timed(program, "GetGroupProperties of 60,000 ids with 60,001 names",
                lambda: menu.call("GetGroupProperties", ids, names))
    expected = [(0, {})] + [(i + 1, {} if label == "-" else {"label": label}) for i, label in enumerate(labels)]
    if [(int(i), dict(p)) for i, p in got] != expected:
        raise Failure("GetGroupProperties of 60,000 ids gave %d answers, from %s" % (len(got), got[:3]))
    if timed(program, "GetLayout with 60,001 names", lambda: children(0, -1, names)) != len(ROWS):
        raise Failure("GetLayout with 60,001 names lost its rows")

    # A group of clicks acts as its net effect, each row once at its last click: a row that
    # flips a setting acts when clicked an odd number of times, so the entry is written at
    # most once; of the levels the last clicked wins.
    changes = EntryChanges(entry)
    base = [("Light Flurries", 1), ("Steady Snow", 0), ("Wind", 0)]
    for clicks, rows, writes in (
            (["Start at Login"] * 20000, [], 0),
            (["Start at Login"] * 20001, [("Start at Login", 1)], 1),
            (["Pause Snow", "Wind"] * 2 + ["Wind"], [("Wind", 0), ("Start at Login", 1)], 0),
            (["Snowstorm", "Light Flurries"] * 5000 + ["Pause Snow"],
             [("Pause Snow", "Resume Snow")] + base + [("Start at Login", 1)], 0),
            (["Start at Login", "Clear Snow"] * 10000 + ["Start at Login", "Resume Snow"], base, 1),
    ):
        what = "a group of %d clicks on %s" % (len(clicks), ", ".join(sorted(set(clicks))))
        timed(program, what, lambda: (menu.click_group(clicks), expect_rows(menu, rows)))
        got = changes.take()
        if got != writes:
            raise Failure("%s changed the entry %d times, not %d" % (what, got, writes))
    if os.path.exists(entry):
        raise Failure("the entry is there after an even number of clicks")
    os.close(changes.fd)
    if program.process.poll() is not None:
        raise Failure("the program ended with %s" % program.process.returncode)
    program.stop()


def run():
    host, tool = sys.argv[1], sys.argv[2]
    folder = scratch()
    config = os.path.join(folder, "config")
    entry = os.path.join(config, "autostart", "tarnwell.desktop")
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_CONFIG_DIRS=os.path.join(folder, "xdg"))
    notifications = NotificationServer()

    # No watcher at the start: the program runs, and registers once one appears. It runs from
    # a copy, which is replaced under it before Start at Login as an upgrade replaces it.
    installed = os.path.join(folder, "bin", "tarnwell")
    os.makedirs(os.path.dirname(installed))
    shutil.copy2(host, installed)
    program = Program([installed], env)
    name = item_name(program.process.pid)
    wait(lambda: name in bus_names(), 10, "the item's bus name")
    state = program.line(10, "the first state", lambda line: line.startswith("intensity="))
    if state != "intensity=2 wind=1 santa=0 x=0 flakes=3 shoveller=1 snow=5":
        raise Failure("the start-up state is '%s'" % state)
    watcher = Watcher()
    wait(lambda: watcher.items, 10, "a registration with the new watcher")
    if watcher.items[0][0] != name:
        raise Failure("registered as %s, not %s" % (watcher.items[0], name))
    # A watcher that restarts (a new owner of its name) gets the item again.
    watcher.stop()
    watcher = Watcher()
    wait(lambda: watcher.items, 10, "a registration with the restarted watcher")
    log("registered as %s, again after the watcher restarted" % name)

    menu = Menu(name, check_item(name, tool, folder))
    if menu.object.Get(MENU, "Version", dbus_interface=PROPERTIES) < 3:
        raise Failure("dbusmenu version below 3")
    revision, rows = menu.layout()
    log("layout revision %d:\n    %s" % (revision, "\n    ".join(str(row) for row in rows)))
    expect_rows(menu, [])

    def click(label, line_test, what):
        menu.click(label)
        return program.line(10, what, line_test)

    # Pause, and what resumes.
    click("Pause Snow", lambda l: l == "paused", "the pause")
    wait(lambda: menu.updates, 5, "ItemsPropertiesUpdated after the pause")
    expect_rows(menu, [("Pause Snow", "Resume Snow")])
    menu.click("Wind")
    program.line(10, "wind off", lambda l: "wind=0" in l)
    menu.click("Clear Snow")
    program.line(10, "the snow cleared", lambda l: "flakes=0" in l and "snow=0" in l)
    expect_rows(menu, [("Pause Snow", "Resume Snow"), ("Wind", 0)])  # both leave it paused
    if "running" in program.lines:
        raise Failure("Wind or Clear Snow resumed the snow")
    click("Snowstorm", lambda l: l == "running", "the level to resume")
    program.line(10, "the storm", lambda l: "intensity=3" in l)
    expect_rows(menu, [("Steady Snow", 0), ("Snowstorm", 1), ("Wind", 0)])
    click("Pause Snow", lambda l: l == "paused", "the pause")
    click("Send Santa", lambda l: l == "running", "Santa to resume")
    program.line(10, "Santa", lambda l: "santa=1 x=-155" in l)
    click("Pause Snow", lambda l: l == "paused", "the pause")
    click("Send Snowploughs", lambda l: l == "running", "the ploughs to resume")
    program.line(10, "the ploughs", lambda l: "shoveller=0" in l)
    click("Pause Snow", lambda l: l == "paused", "the pause")
    click("Resume Snow", lambda l: l == "running", "the resume")
    click("Light Flurries", lambda l: "intensity=1" in l, "the light flurries")
    expect_rows(menu, [("Light Flurries", 1), ("Steady Snow", 0), ("Wind", 0)])

    # Start at login, also when the file changes outside.
    levels = [("Light Flurries", 1), ("Steady Snow", 0), ("Wind", 0)]
    updates = len(menu.updates)
    shutil.copy2(host, installed + ".new")
    os.rename(installed + ".new", installed)
    menu.click("Start at Login")
    wait(lambda: os.path.exists(entry), 5, "the autostart entry")
    with open(entry) as f:
        text = f.read()
    program_path = os.path.realpath(installed)
    if "Exec=%s\n" % program_path not in text or "TryExec=%s\n" % program_path not in text:
        raise Failure("the entry reads:\n%s" % text)
    wait(lambda: len(menu.updates) > updates, 5, "ItemsPropertiesUpdated for the check mark")
    expect_rows(menu, levels + [("Start at Login", 1)])
    os.remove(entry)
    if not menu.call("AboutToShow", 0):
        raise Failure("AboutToShow did not see the entry go")
    expect_rows(menu, levels)
    with open(entry, "w") as f:
        f.write("[Desktop Entry]\nExec=/elsewhere/tarnwell\nHidden=true\n")
    expect_rows(menu, levels)
    menu.click("Start at Login")
    wait(lambda: "Hidden" not in open(entry).read(), 5, "the hidden entry replaced")
    expect_rows(menu, levels + [("Start at Login", 1)])
    menu.click("Start at Login")
    wait(lambda: not os.path.exists(entry), 5, "the entry deleted")
    expect_rows(menu, levels)
    # A folder that cannot be written: the user is told, nothing changes.
    os.rmdir(os.path.dirname(entry))
    open(os.path.dirname(entry), "w").close()
    menu.click("Start at Login")
    shown = notifications.next_shown(10, "the failure's notification")
    if shown["body"] != "Tarnwell could not change the Start at Login setting." or shown["summary"] != "Tarnwell":
        raise Failure("the failure says %s" % shown)
    expect_rows(menu, levels)

    # Unknown items are refused, and nothing runs.
    try:
        menu.call("Event", 99, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), signature="isvu")
        raise Failure("a click on item 99 was accepted")
    except dbus.DBusException:
        pass
    errors = menu.call("EventGroup", [(99, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))],
                       signature="a(isvu)")
    if list(errors) != [99]:
        raise Failure("EventGroup reported %s for item 99" % list(errors))
    properties = menu.call("GetGroupProperties", [menu.id_of("Wind")], ["toggle-state"])
    if [(int(i), dict(p)) for i, p in properties] != [(menu.id_of("Wind"), {"toggle-state": 0})]:
        raise Failure("GetGroupProperties gave %s" % properties)
    if menu.call("GetProperty", menu.id_of("Snowstorm"), "label") != "Snowstorm":
        raise Failure("GetProperty gave another label")

    menu.click("Quit Tarnwell")
    code = wait(lambda: program.process.poll() is not None, 10, "the program to end") and program.process.returncode
    if code != 0:
        raise Failure("the program ended with %s" % code)
    wait(lambda: name not in bus_names(), 5, "the item's name to go")
    watcher.stop()

    hostile_calls(host, folder)


main(run)
