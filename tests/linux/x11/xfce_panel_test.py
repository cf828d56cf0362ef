"""The program under a real xfce4-panel at the top of an X desktop (harness.sh's, on a private
bus): the panel reserves its rows (its strut), a maximised window lies under it, and once
snow has settled its bank lies across the window's title bar while no row of the panel holds
settled snow (falling flakes pass over it); a left click on the item's icon in the panel's
tray opens the menu, whose first row then acts.
Usage (on a private bus, in harness.sh's display): xfce_panel_test.py TARNWELL X11_HELPERS
"""
import os
import re
import subprocess
import sys

import dbus
import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf

from desktop import Failure, Menu, Program, bus_names, item_name, log, main, scratch, wait

WIDTH = 1600
PANEL_HEIGHT = 30
PANEL_BACKGROUND = (0x20, 0x28, 0x38)
WATCHER = "org.kde.StatusNotifierWatcher"
# The icon's plough (tools/icon), in whatever size the tray draws it.
PLOUGH_TEAL = (0x1c, 0xa3, 0x9e)
# Snow and flakes over the desktop, the panel and the title bar: light, and not there before.
LIGHT = 170
# Settled snow covers most of a row across a window; the flakes falling through a row cover a
# few pixels of it.
SETTLED = 0.4
FLAKES_AT_MOST = 0.1
TEXT_CONTRAST = 96

PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="%d"/>
      <property name="background-style" type="uint" value="1"/>
      <property name="background-rgba" type="array">
        <value type="double" value="%f"/><value type="double" value="%f"/><value type="double" value="%f"/>
        <value type="double" value="1.0"/>
      </property>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
""" % ((PANEL_HEIGHT,) + tuple(c / 255 for c in PANEL_BACKGROUND))


class Shot:
    def __init__(self, folder):
        path = os.path.join(folder, "shot.png")
        subprocess.run(["import", "-window", "root", path], check=True)
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
        self.data, self.stride, self.channels = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()

    def at(self, x, y):
        at = y * self.stride + x * self.channels
        return tuple(self.data[at:at + 3])


def snow_in_row(shot, before, y, x0, x1):
    """How many pixels of the row are light now and were not before."""
    return sum(min(shot.at(x, y)) >= LIGHT and min(before.at(x, y)) < LIGHT for x in range(x0, x1))


def xprop(window, *names):
    return subprocess.run(["xprop", "-id", window] + list(names), capture_output=True, text=True).stdout


def frame_top(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)", xprop(window, "_NET_FRAME_EXTENTS"))
    return y - (int(extents.group(3)) if extents else 0)


def run():
    program_path, helpers = sys.argv[1], sys.argv[2]
    folder = scratch()
    config = os.path.join(folder, "config")
    channel = os.path.join(config, "xfce4", "xfconf", "xfce-perchannel-xml")
    os.makedirs(channel)
    with open(os.path.join(channel, "xfce4-panel.xml"), "w") as f:
        f.write(PANEL)
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    # The private bus starts no service: xfconf's daemon, which the panel reads its settings
    # from, is started by hand.
    xfconf = Program(["/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"], env)
    wait(lambda: "org.xfce.Xfconf" in bus_names(), 30, "xfconfd on the bus")
    panel = Program(["xfce4-panel"], env)
    wait(lambda: WATCHER in bus_names(), 30, "the panel's tray watcher")

    def panel_window():
        found = subprocess.run(["xdotool", "search", "--class", "xfce4-panel"], capture_output=True, text=True).stdout
        for window in found.split():
            if "_NET_WM_WINDOW_TYPE_DOCK" in xprop(window, "_NET_WM_WINDOW_TYPE") and frame_top(window) == 0:
                strut = re.search(r"= ([\d, ]+)", xprop(window, "_NET_WM_STRUT_PARTIAL"))
                if strut and int(strut.group(1).split(",")[2]) == PANEL_HEIGHT:
                    return window
        return None
    wait(panel_window, 30, "the panel at the top with its strut of %d rows" % PANEL_HEIGHT)

    # A window maximised under the panel, as the window manager maximises it.
    testwin = Program([os.path.join(helpers, "x11-testwin"), "maximised", "200", "200", "600", "400", "colour=405060"], env)
    window = wait(lambda: testwin.lines and testwin.lines[0], 30, "the test window")
    subprocess.run(["wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"], check=True)
    wait(lambda: frame_top(window) == PANEL_HEIGHT, 30, "the window maximised under the panel")
    title_top = PANEL_HEIGHT
    wait(lambda: max(abs(a - b) for a, b in zip(Shot(folder).at(WIDTH // 2, PANEL_HEIGHT // 2), PANEL_BACKGROUND)) <= 3,
         20, "the panel drawn")
    before = Shot(folder)
    log("the panel reserves rows 0 to %d; the maximised window's frame starts at %d" % (PANEL_HEIGHT - 1, title_top))

    program = Program([program_path], env)
    name = item_name(program.process.pid)
    watcher = dbus.SessionBus().get_object(WATCHER, "/StatusNotifierWatcher")
    watcher_items = lambda: [str(i) for i in watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                                         dbus_interface="org.freedesktop.DBus.Properties")]
    wait(lambda: name + "/StatusNotifierItem" in watcher_items(), 30, "the item in the panel's watcher")
    menu = Menu.of(program)

    # Snow settles across the title bar (the bank above the window's snow line, 29 rows under
    # the monitor's usable top), and in no shot does a row of the panel hold settled snow.
    line = title_top + 29
    worst = [0]
    def settled():
        shot = Shot(folder)
        panel_rows = [snow_in_row(shot, before, y, 0, WIDTH) for y in range(PANEL_HEIGHT)]
        worst[0] = max(worst[0], max(panel_rows))
        if max(panel_rows) > FLAKES_AT_MOST * WIDTH:
            raise Failure("settled snow in the panel: row %d has %d light pixels" % (
                panel_rows.index(max(panel_rows)), max(panel_rows)))
        bank = [snow_in_row(shot, before, y, 0, WIDTH) for y in range(line - 6, line)]
        return min(bank) >= SETTLED * WIDTH and bank
    bank = wait(settled, 90, "snow settled across the title bar, rows %d to %d" % (line - 6, line - 1))
    log("snow settled across the title bar (rows %d-%d: %s light pixels of %d); in the panel's rows at most %d" % (
        line - 6, line - 1, bank, WIDTH, worst[0]))

    # The icon, with the snow paused (the overlay unmapped): where the plough's teal is.
    menu.click("Pause Snow")
    wait(lambda: menu.layout()[1][0][1] == "Resume Snow", 30, "the pause")

    def icon():
        shot = Shot(folder)
        teal = [(x, y) for y in range(PANEL_HEIGHT) for x in range(WIDTH)
                if max(abs(a - b) for a, b in zip(shot.at(x, y), PLOUGH_TEAL)) <= 16]
        if len(teal) < 10 or any(snow_in_row(shot, before, y, 0, WIDTH) for y in range(PANEL_HEIGHT, 200)):
            return None
        xs, ys = [x for x, _ in teal], [y for _, y in teal]
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    x, y = wait(icon, 30, "the icon on the panel, the snow gone")
    closed = Shot(folder)
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)

    # The menu opens under the panel: a box of changed pixels there, of the menu's rows.
    def opened():
        shot = Shot(folder)
        changed = [(cx, cy) for cy in range(PANEL_HEIGHT, 500, 2) for cx in range(max(0, x - 400), min(WIDTH, x + 400), 2)
                   if shot.at(cx, cy) != closed.at(cx, cy)]
        if len(changed) < 2000:
            return None
        xs, ys = [p for p, _ in changed], [q for _, q in changed]
        return shot, (min(xs), min(ys), max(xs), max(ys))
    shot, (left, top, right, bottom) = wait(opened, 30, "the menu after a left click on the icon")
    log("a left click on the icon at %d,%d opened a menu at %d,%d-%d,%d" % (x, y, left, top, right, bottom))
    background = shot.at(right - 4, (top + bottom) // 2)
    text = [row for row in range(top, bottom)
            if any(max(abs(a - b) for a, b in zip(shot.at(col, row), background)) > TEXT_CONTRAST
                   for col in range(left + 4, right - 4))]
    if not text:
        raise Failure("no row of text in the menu")
    end = next((r for r in text if r > text[0] and r - 1 not in text), text[-1] + 1)
    subprocess.run(["xdotool", "mousemove", str(left + 60), str((text[0] + end) // 2), "click", "1"], check=True)
    wait(lambda: menu.layout()[1][0][1] == "Pause Snow", 30, "the first row, clicked, to resume the snow")
    log("its first row, clicked, resumed the snow")
    program.stop()
    panel.stop()
    xfconf.stop()
    testwin.stop()


main(run)
