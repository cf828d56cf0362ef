"""The tray through a real host: waybar's tray module, the only watcher and host on this
private bus, registers the program's item, reads its properties, draws its icon on the bar,
and opens its menu as a GTK menu on a click; each row is then clicked there with the
virtual pointer and its effect read back: over the bus (the menu's labels and checks), from
the files and notifications, and from the program's printed world where it prints one.
A program that SHOWS_SNOW has it falling over the bar, where the shots look, and under the
menu: the test pauses it over the bus for the shots and resumes it before each click; once,
the open menu is then shot while the snow falls beside it, and shows as it did without.
Usage (on a private bus, as the compositor's user, in its session):
  tray_clicks.py PROGRAM PRINTS_WORLD SHOWS_SNOW ICON_TOOL POINTER FOLDER
"""
import os
import subprocess
import sys

import dbus
import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf

from desktop import (Failure, Menu, NotificationServer, Program, bus_names, expect_rows, item_name, log, main,
                     wait)

WATCHER = "org.kde.StatusNotifierWatcher"
SCREEN_WIDTH = 1600
BAR_HEIGHT = 30
BAR_BACKGROUND = (0x33, 0x33, 0x33)
DESKTOP = bytes.fromhex("3f3f3f")  # harness.sh's background
# One of the sizes the item offers; waybar draws the largest pixmap scaled to it.
ICON_SIZE = 24
# cairo's and pixman's rounding of the same straight-alpha pixels.
ROUNDING = 2
# A text pixel of a menu row stands this far from the menu's background in some channel;
# the separator and the menu's border are lighter.
TEXT_CONTRAST = 128
TEXT_HEIGHT = 6


class Shot:
    """A grim screenshot of the whole layout."""

    def __init__(self, folder):
        path = os.path.join(folder, "shot.ppm")
        subprocess.run(["grim", "-t", "ppm", path], check=True)
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
        self.data, self.height = pixbuf.get_pixels(), pixbuf.get_height()
        self.stride, self.channels = pixbuf.get_rowstride(), pixbuf.get_n_channels()

    def at(self, x, y):
        at = y * self.stride + x * self.channels
        return tuple(self.data[at:at + 3])

    def line(self, y, x0, x1):
        """The pixels from x0 to x1 on line y, as bytes (to compare lines at once)."""
        return self.data[y * self.stride + x0 * self.channels:y * self.stride + x1 * self.channels]


def desktop_bare(shot):
    """Nothing but the desktop's background below the bar: no snow."""
    bare = DESKTOP * SCREEN_WIDTH
    return all(shot.line(y, 0, SCREEN_WIDTH) == bare for y in range(BAR_HEIGHT, shot.height))


def straight_rgba(pixbuf):
    data, stride = pixbuf.get_pixels(), pixbuf.get_rowstride()
    return [[tuple(data[y * stride + 4 * x:y * stride + 4 * x + 4]) for x in range(pixbuf.get_width())]
            for y in range(pixbuf.get_height())]


def expected_icon(tool, folder):
    """The generator's largest icon scaled to the bar's size as waybar scales the largest
    pixmap (GdkPixbuf, bilinear), over the bar's background."""
    png = os.path.join(folder, "icon-256.png")
    subprocess.run([tool, "--png", "256", png], check=True)
    scaled = GdkPixbuf.Pixbuf.new_from_file(png).scale_simple(ICON_SIZE, ICON_SIZE, GdkPixbuf.InterpType.BILINEAR)
    return [[over(pixel, BAR_BACKGROUND) for pixel in row] for row in straight_rgba(scaled)]


def over(pixel, background):
    r, g, b, a = pixel
    return tuple((c * a + k * (255 - a) + 127) // 255 for c, k in zip((r, g, b), background))


def icon_place(shot, icon):
    """Where on the bar the shot shows the icon (its top-left corner), or None: the icon is
    searched around what differs from the bar's background."""
    changed = [(x, y) for y in range(BAR_HEIGHT) for x in range(SCREEN_WIDTH) if shot.at(x, y) != BAR_BACKGROUND]
    if not changed:
        return None
    left, top = min(x for x, _ in changed), min(y for _, y in changed)
    for x0 in range(max(0, left - ICON_SIZE), min(left + 1, SCREEN_WIDTH - ICON_SIZE + 1)):
        for y0 in range(max(0, top - ICON_SIZE), min(top + 1, BAR_HEIGHT - ICON_SIZE + 1)):
            if all(not far(shot.at(x0 + x, y0 + y), icon[y][x], ROUNDING) for y in range(ICON_SIZE) for x in range(ICON_SIZE)):
                return x0, y0
    return None


class Pointer:
    """The virtual pointer (wayland-pointer) over the whole layout."""

    def __init__(self, program):
        self.process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", program, "0", "0", str(SCREEN_WIDTH), "900"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise Failure("no virtual pointer")

    def click(self, x, y):
        self.process.stdin.write("click %d %d\n" % (x, y))
        self.process.stdin.flush()
        if self.process.stdout.readline().strip() != "clicked %d %d" % (x, y):
            raise Failure("the pointer did not click at %d,%d" % (x, y))


def far(a, b, limit):
    return max(abs(x - y) for x, y in zip(a, b)) > limit


class TrayMenu:
    """The GTK menu waybar opens under the pointer, found on screen left of the icon, where
    neither the icon nor the pointer over it can be taken for it."""

    def __init__(self, folder, icon_left):
        self.folder, self.right = folder, icon_left - 2
        self.closed_shot = Shot(folder)
        self.closed = self.lines(self.closed_shot)

    def lines(self, shot):
        return [shot.line(y, 0, self.right) for y in range(shot.height)]

    def rows(self):
        """The rows' middles from the top as the menu shows them now (where its background
        begins in left); None while it is shut."""
        shot = Shot(self.folder)
        now = self.lines(shot)
        changed = [y for y, line in enumerate(now) if line != self.closed[y]]
        if not changed:
            return None
        # Right of the longest label lies the menu's own background, on every line between
        # its borders; the labels start past its shadow and border, where that background
        # begins.
        edge = [shot.at(self.right - 1, y) for y in changed]
        background = max(set(edge), key=edge.count)
        inside = [y for y in changed if shot.at(self.right - 1, y) == background]
        middle = inside[len(inside) // 2]
        self.left = next((x for x in range(self.right) if shot.at(x, middle) == background), self.right)
        # Between them, runs of lines with text; shorter runs are the rounded corners.
        rows, start = [], None
        for y in range(inside[0], inside[-1] + 2):
            text = y <= inside[-1] and any(far(shot.at(x, y), background, TEXT_CONTRAST)
                                           for x in range(self.left, self.right))
            if text and start is None:
                start = y
            elif not text and start is not None:
                if y - start >= TEXT_HEIGHT:
                    rows.append((start + y - 1) // 2)
                start = None
        # What the shots compare later: below the first row, whose label pausing changes.
        if len(rows) > 1:
            self.shot, self.box = shot, (self.left, (rows[0] + rows[1]) // 2, self.right, inside[-1] + 1)
        return rows

    def shut(self):
        return self.lines(Shot(self.folder)) == self.closed


def above_the_snow(shown, folder):
    """Shots until three show snow left of the open menu, on its rows; in every one the menu
    (below its first row) is as the shot that found its rows, without the snow, showed it."""
    left, top, right, bottom = shown.box
    reference = [shown.shot.line(y, left, right) for y in range(top, bottom)]
    beside = [shown.shot.line(y, 0, left - 10) for y in range(top, bottom)]
    snowy, shots = 0, 0

    def enough():
        nonlocal snowy, shots
        shot = Shot(folder)
        shots += 1
        changed = [top + i for i, line in enumerate(reference) if shot.line(top + i, left, right) != line]
        if changed:
            raise Failure("snow over the tray menu in shot %d, on its rows %s" % (shots, changed[:10]))
        lines = sum(shot.line(top + i, 0, left - 10) != line for i, line in enumerate(beside))
        snowy += lines >= 3
        return snowy >= 3
    wait(enough, 30, "snow beside the open menu")
    log("the open menu at %s untouched in %d shots while snow fell beside it" % (shown.box, shots))


def settled(menu, changes, what):
    """Waits until the menu reads ROWS with the changes (the host's click reaches the
    program a moment after the pointer's)."""
    def reads():
        try:
            expect_rows(menu, changes)
            return True
        except Failure:
            return False
    try:
        wait(reads, 10, what)
    except Failure:
        expect_rows(menu, changes)  # says how it reads
        raise


def run():
    program_path, prints_world, shows_snow, icon_tool, pointer_path, folder = sys.argv[1:7]
    prints_world, shows_snow = prints_world == "1", shows_snow == "1"
    config = os.path.join(folder, "config")
    entry = os.path.join(config, "autostart", "tarnwell.desktop")
    notifications = NotificationServer()

    bar_config = os.path.join(folder, "bar.json")
    with open(bar_config, "w") as f:
        f.write('{ "layer": "top", "position": "top", "height": %d, "output": "HEADLESS-1",\n'
                '  "modules-left": [], "modules-center": [], "modules-right": ["tray"],\n'
                '  "tray": { "icon-size": %d } }\n' % (BAR_HEIGHT, ICON_SIZE))
    bar_style = os.path.join(folder, "bar.css")
    with open(bar_style, "w") as f:
        f.write("window { background: #%02x%02x%02x; }\n" % BAR_BACKGROUND)
    # Its trace log names the properties it reads.
    waybar = Program(["waybar", "-l", "trace", "-c", bar_config, "-s", bar_style], dict(os.environ))
    bus = dbus.SessionBus()
    wait(lambda: WATCHER in bus_names(), 20, "waybar's watcher")
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    if daemon.GetConnectionUnixProcessID(WATCHER, dbus_interface="org.freedesktop.DBus") != waybar.process.pid:
        raise Failure("the watcher is not waybar's")
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")

    def registered():
        return [str(i) for i in watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                            dbus_interface="org.freedesktop.DBus.Properties")]
    wait(lambda: Shot(folder).at(SCREEN_WIDTH - 1, 0) == BAR_BACKGROUND, 20, "the bar")
    if registered():
        raise Failure("items before the program: %s" % registered())

    program = Program([program_path], dict(os.environ, XDG_CONFIG_HOME=config,
                                           XDG_CONFIG_DIRS=os.path.join(folder, "xdg")))
    name = item_name(program.process.pid)
    wait(lambda: name + "/StatusNotifierItem" in registered(), 20, "the item in waybar's watcher")
    for read in ("IconName = 'tarnwell'", "IconPixmap = a(iiay)", "Menu = '/MenuBar'", "ItemIsMenu = true"):
        wait(lambda: any(read in line for line in waybar.lines + waybar.errors), 10, "waybar reading %s" % read)
    log("waybar registered %s and read its icon and menu" % name)

    menu = Menu.of(program)

    def first_row(label):
        wait(lambda: menu.layout()[1][0][1] == label, 10, "the first row to read %s" % label)

    def hold_still():
        """Pauses the snow over the bus if it runs (and shows) and waits until none shows;
        whether it did."""
        if not shows_snow or menu.layout()[1][0][1] != "Pause Snow":
            return False
        wait(lambda: not desktop_bare(Shot(folder)), 20, "the snow falling")
        menu.click("Pause Snow")
        first_row("Resume Snow")
        wait(lambda: desktop_bare(Shot(folder)), 10, "the snow hidden")
        return True

    held = hold_still()
    checked_above = False
    icon = expected_icon(icon_tool, folder)
    place = wait(lambda: icon_place(Shot(folder), icon), 20, "the icon on the bar")
    log("the icon shows on the bar at %d,%d, %dx%d" % (place + (ICON_SIZE, ICON_SIZE)))

    shown = TrayMenu(folder, place[0])  # before the pointer: no cursor on the desktop yet
    pointer = Pointer(pointer_path)
    labels = [label for _, label, _, _ in menu.layout()[1] if label != "-"]

    def choose(label):
        """Opens the menu from the icon and clicks the row labelled so now, the snow as the
        program had it."""
        nonlocal held, checked_above
        held = held or hold_still()
        wait(shown.shut, 10, "the menu shut before it opens")
        pointer.click(place[0] + ICON_SIZE // 2, place[1] + ICON_SIZE // 2)
        rows = wait(lambda: (lambda r: r if r and len(r) == len(labels) else None)(shown.rows()), 10,
                    "the menu's %d rows on screen" % len(labels))
        if held:
            menu.click("Resume Snow")
            first_row("Pause Snow")
            held = False
            if not checked_above:
                above_the_snow(shown, folder)
                checked_above = True
        now = [label for _, label, _, _ in menu.layout()[1] if label != "-"]
        pointer.click(shown.left + 40, rows[now.index(label)])

    def world(what, test):
        if prints_world:
            program.line(10, what, test)

    def paused(state):
        world("the %s" % ("pause" if state else "resume"), lambda l: l == ("paused" if state else "running"))
        first_row("Resume Snow" if state else "Pause Snow")

    choose("Pause Snow")
    paused(True)
    choose("Wind")
    world("wind off", lambda l: "wind=0" in l)
    settled(menu, [("Pause Snow", "Resume Snow"), ("Wind", 0)], "Wind unchecked")
    choose("Clear Snow")
    world("the snow cleared", lambda l: "flakes=0" in l and "snow=0" in l)
    expect_rows(menu, [("Pause Snow", "Resume Snow"), ("Wind", 0)])  # both leave it paused
    if prints_world and "running" in program.lines:
        raise Failure("Wind or Clear Snow resumed the snow")
    choose("Snowstorm")
    paused(False)
    world("the storm", lambda l: "intensity=3" in l)
    settled(menu, [("Steady Snow", 0), ("Snowstorm", 1), ("Wind", 0)], "the storm's check")
    for label, effect in (("Send Santa", lambda l: "santa=1 x=-155" in l),
                          ("Send Snowploughs", lambda l: "shoveller=0" in l), ("Resume Snow", None)):
        choose("Pause Snow")
        paused(True)
        choose(label)
        paused(False)
        if effect:
            world(label, effect)
    choose("Light Flurries")
    world("the light flurries", lambda l: "intensity=1" in l)
    settled(menu, [("Light Flurries", 1), ("Steady Snow", 0), ("Wind", 0)], "the light flurries' check")
    choose("Steady Snow")
    world("the steady snow", lambda l: "intensity=2" in l)
    choose("Wind")
    world("wind on", lambda l: "wind=1" in l)
    settled(menu, [], "the menu as at the start")
    log("pause, resume, the three levels, wind, Santa, the ploughs and clear acted")

    choose("Start at Login")
    wait(lambda: os.path.exists(entry), 10, "the autostart entry")
    if "\nExec=%s\n" % os.path.realpath(program_path) not in open(entry).read():
        raise Failure("the entry reads:\n%s" % open(entry).read())
    settled(menu, [("Start at Login", 1)], "Start at Login checked")
    choose("Start at Login")
    wait(lambda: not os.path.exists(entry), 10, "the entry deleted")
    log("Start at Login wrote the entry and deleted it")

    # No site answers here: the check ends in its failure's notification.
    choose("Check for Updates...")
    notifications.expect("Could not check for updates.", "the update check's answer", 60)
    log("Check for Updates... asked and was answered")

    choose("Quit Tarnwell")
    code = wait(lambda: program.process.poll() is not None, 10, "the program to end") and program.process.returncode
    if code != 0:
        raise Failure("the program ended with %s" % code)
    wait(lambda: not registered(), 10, "the item gone from waybar's watcher")
    wait(lambda: icon_place(Shot(folder), icon) is None, 10, "the icon gone from the bar")
    log("Quit ended the program with 0; waybar dropped its item and icon")
    if waybar.process.poll() is not None:
        raise Failure("waybar ended with %s" % waybar.process.returncode)
    waybar.stop()


main(run)
