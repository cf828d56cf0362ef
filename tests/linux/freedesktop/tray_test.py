"""The tray item and its menu, as a tray host sees them: the item registers with a watcher
that comes after it and again with one that restarts; its properties and the icon; the
menu's layout with its labels and check marks; every command clicked; start at login with
the file changed outside and a folder that cannot be written; quit ends the program with 0.
Usage (on a private bus): tray_test.py SHELL_HOST ICON_TOOL
"""
import os
import subprocess
import sys

import dbus

from desktop import (ITEM, MENU, PROPERTIES, Failure, Menu, NotificationServer, Program, Watcher, bus_names,
                     expect_rows, item_name, log, main, scratch, wait)

def icon_pixels(tool, size, folder):
    """The icon generator's PNG of that size as raw RGBA bytes."""
    png = os.path.join(folder, "icon-%d.png" % size)
    subprocess.run([tool, "--png", str(size), png], check=True)
    return subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout


def check_item(name, tool, folder):
    item = dbus.SessionBus().get_object(name, "/StatusNotifierItem")
    properties = item.GetAll(ITEM, dbus_interface=PROPERTIES)
    expected = {"Id": "tarnwell", "Title": "Tarnwell", "Category": "ApplicationStatus", "Status": "Active",
                "ItemIsMenu": True}
    for key, value in expected.items():
        if properties.get(key) != value:
            raise Failure("%s is %r, not %r" % (key, properties.get(key), value))
    if str(properties["ToolTip"][2]) != "Tarnwell":
        raise Failure("the tooltip is %r" % (properties["ToolTip"],))
    pixmaps = properties["IconPixmap"]
    if [(int(w), int(h)) for w, h, _ in pixmaps] != [(16, 16), (32, 32), (128, 128), (256, 256)]:
        raise Failure("the icon's sizes are %s" % [(int(w), int(h)) for w, h, _ in pixmaps])
    for width, height, data in pixmaps:
        rgba = icon_pixels(tool, int(width), folder)
        argb = bytes(data)
        # Network byte order and straight alpha: A, R, G, B of the very pixels the PNG holds.
        if argb != b"".join(rgba[i + 3:i + 4] + rgba[i:i + 3] for i in range(0, len(rgba), 4)):
            raise Failure("the %d-pixel icon differs from the generator's" % width)
    for method, args in (("Activate", (0, 0)), ("SecondaryActivate", (0, 0)), ("ContextMenu", (0, 0)),
                         ("Scroll", (1, "vertical"))):
        getattr(item, method)(*args, dbus_interface=ITEM)
    return str(properties["Menu"])


def run():
    host, tool = sys.argv[1], sys.argv[2]
    folder = scratch()
    config = os.path.join(folder, "config")
    entry = os.path.join(config, "autostart", "tarnwell.desktop")
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_CONFIG_DIRS=os.path.join(folder, "xdg"))
    notifications = NotificationServer()

    # No watcher at the start: the program runs, and registers once one appears.
    program = Program([host], env)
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
    menu.click("Start at Login")
    wait(lambda: os.path.exists(entry), 5, "the autostart entry")
    with open(entry) as f:
        text = f.read()
    program_path = os.path.realpath(host)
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
    if shown["body"] != "Windows could not update the startup setting." or shown["summary"] != "Tarnwell":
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


main(run)
