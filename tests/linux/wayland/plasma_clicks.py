"""The program under a real Plasma shell on headless KWin: plasmashell's tray shows the item,
a left click on its icon opens the menu (Plasma asks for Activate first, and opens the menu
when that fails), whose first row then pauses the snow; and the tray menu, a notification of
Plasma's and its launcher stay above the snow: their pixels are the same shot after shot
while snow falls over the desktop beside them. KWin's own account of its windows (a script
that calls back over the bus) says where each of them is.
Usage (in KWin's session, plasmashell started): plasma_clicks.py PROGRAM POINTER FOLDER
"""
import json
import os
import subprocess
import sys

import dbus
import dbus.service

from desktop import Failure, Menu, Program, bus_names, item_name, log, main, wait
from kwin_shot import capture

WATCHER = "org.kde.StatusNotifierWatcher"
TEST_NAME = "org.tarnwell.PlasmaTest"
WIDTH, HEIGHT = 1600, 900
# The icon's plough (tools/icon), in whatever size the tray draws it.
PLOUGH_TEAL = (0x1c, 0xa3, 0x9e)
# Text: a pixel this dark in every channel, and not there before. A flake on top (80 % of a
# light blue) lightens it by 100 levels or more; what shows through the text's edges from
# beneath stays under 40.
INK = 110
SHOW_THROUGH = 40
# A text pixel of a menu row stands this far from the menu's background in some channel.
TEXT_CONTRAST = 96


class Windows(dbus.service.Object):
    """KWin's windows as a one-off script reports them: caption, pid, geometry and kind."""

    def __init__(self, folder):
        self.bus_name = dbus.service.BusName(TEST_NAME, dbus.SessionBus())
        super().__init__(self.bus_name, "/")
        self.script = os.path.join(folder, "windows.js")
        self.runs = 0
        self.answer = None

    @dbus.service.method(TEST_NAME, in_signature="s")
    def report(self, text):
        self.answer = json.loads(text)

    def list(self):
        """Every window KWin manages now, as dicts."""
        self.runs += 1
        with open(self.script, "w") as f:
            f.write("""const all = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
callDBus("%s", "/", "%s", "report", JSON.stringify(all.map(w => ({
    caption: w.caption, pid: w.pid, x: w.x, y: w.y, width: w.width, height: w.height, dock: w.dock,
    popup: w.popupWindow, notification: w.notification, type: w.windowType, layer: w.layer,
    stacking: w.stackingOrder}))));
""" % (TEST_NAME, TEST_NAME))
        scripting = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
        name = "windows-%d" % self.runs  # KWin may still hold the last script of a name
        self.answer = None
        number = int(scripting.loadScript(self.script, name, signature="ss"))
        dbus.SessionBus().get_object("org.kde.KWin", "/%d" % number).run(dbus_interface="org.kde.kwin.Script")
        wait(lambda: self.answer is not None, 30, "KWin's list of windows")
        scripting.unloadScript(name)
        return self.answer

    def shown(self, test, before, what):
        """The window that passes test once it stays where it is and the shot shows it there:
        more than half of its box (less 4 pixels each side) changed from before. Plasma
        places its popups in steps, and slides them in."""
        last = [None]
        def drawn():
            window, previous = next((w for w in self.list() if test(w)), None), last[0]
            last[0] = window
            if window is None or previous is None or box_of(window) != box_of(previous):
                return None
            box = inside(box_of(window), 4)
            return window if Shot().changed(before, box) > box[2] * box[3] // 2 else None
        return wait(drawn, 30, what)

    def find(self, test, what):
        """The window that passes test, once there is one and it has stopped moving (Plasma
        slides its popups in)."""
        last = [None]
        def placed():
            window, previous = next((w for w in self.list() if test(w)), None), last[0]
            last[0] = window
            return window if window is not None and previous is not None and box_of(window) == box_of(previous) else None
        return wait(placed, 30, what)


class Shot:
    def __init__(self):
        shots = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                               "org.kde.KWin.ScreenShot2")
        self.width, self.height, self.stride, _, self.data = capture(shots, None)

    def at(self, x, y):
        at = y * self.stride + 4 * x
        return self.data[at + 2], self.data[at + 1], self.data[at]

    def changed(self, other, box):
        """How many pixels of box differ from the other shot's."""
        x, y, w, h = box
        count = 0
        for row in range(y, y + h):
            a = self.data[row * self.stride + 4 * x:row * self.stride + 4 * (x + w)]
            b = other.data[row * other.stride + 4 * x:row * other.stride + 4 * (x + w)]
            if a != b:
                count += sum(a[i:i + 3] != b[i:i + 3] for i in range(0, len(a), 4))
        return count


def far(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) > SHOW_THROUGH


def text_of(shot, before, box):
    """The pixels of box that are dark in shot and were not there before: a popup's text."""
    x0, y0, w, h = box
    return [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
            if max(shot.at(x, y)) < INK and far(shot.at(x, y), before.at(x, y))]


def white_of(shot, box):
    """The box around the white pixels inside box."""
    x0, y0, w, h = box
    white = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if shot.at(x, y) == (255, 255, 255)]
    if len(white) < 1000:
        raise Failure("no white list in %s" % (box,))
    left, right = min(x for x, _ in white), max(x for x, _ in white)
    return (left, white[0][1], right - left + 1, white[-1][1] - white[0][1] + 1)


def box_of(window):
    return (int(window["x"]), int(window["y"]), int(window["width"]), int(window["height"]))


def inside(box, margin):
    x, y, w, h = box
    return (x + margin, y + margin, w - 2 * margin, h - 2 * margin)


def settled(box, what, shots=2):
    """Shots until so many in a row show the box the same; the last."""
    last, same = [None], [0]
    def still():
        shot, previous = Shot(), last[0]
        last[0] = shot
        same[0] = same[0] + 1 if previous is not None and shot.changed(previous, box) == 0 else 0
        return same[0] + 1 >= shots
    wait(still, 30, "%s settled" % what)
    return last[0]


def untouched(what, box, reference, beside, text=None, enough_shots=3):
    """Shots until enough show snow in the box beside (on the same rows); in every one box is
    as in reference (given its text, the text is, within what shows through its edges)."""
    snowy, shots = 0, 0
    def enough():
        nonlocal snowy, shots
        shot = Shot()
        shots += 1
        if text is None:
            changed = shot.changed(reference, box)
        else:
            changed = sum(far(shot.at(x, y), reference.at(x, y)) for x, y in text)
        if changed:
            x0, y0, w, h = box
            diffs = [(x, y, reference.at(x, y), shot.at(x, y)) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                     if reference.at(x, y) != shot.at(x, y)]
            raise Failure("snow over %s: %d of its pixels changed in shot %d: %s" % (what, changed, shots, diffs[:12]))
        if shot.changed(reference, beside) >= 20:
            snowy += 1
        return snowy >= enough_shots
    wait(enough, 60, "snow beside %s" % what)
    log("%s at %s untouched in %d shots while snow fell beside it at %s" % (what, box, shots, beside))


def run():
    program_path, pointer_path, folder = sys.argv[1:4]
    windows = Windows(folder)
    for name in ("org.kde.plasmashell", WATCHER, "org.freedesktop.Notifications"):
        wait(lambda: name in bus_names(), 90, "%s on the bus" % name)
    panel = windows.find(lambda w: w["dock"], "Plasma's panel")
    panel_box = box_of(panel)
    wait(lambda: Shot().at(WIDTH // 2, panel_box[1] + panel_box[3] // 2) != (0, 0, 0), 60, "the panel drawn")
    # KWin's own background is black; Plasma's wallpaper comes on a window of its own, and
    # may come after the panel.
    corners = [(0, 0), (WIDTH - 1, 0), (WIDTH // 2, 400), (0, panel_box[1] - 1), (WIDTH - 1, panel_box[1] - 1)]
    wait(lambda: all(Shot().at(x, y) != (0, 0, 0) for x, y in corners), 60, "the wallpaper drawn")
    # The clock would change the panel under the icon's search.
    shell = dbus.Interface(dbus.SessionBus().get_object("org.kde.plasmashell", "/PlasmaShell"), "org.kde.PlasmaShell")
    shell.evaluateScript('panels().forEach(p => p.widgets("org.kde.plasma.digitalclock").forEach(w => w.remove()))')
    before = settled((0, 0, WIDTH, HEIGHT), "the desktop", 3)
    log("plasmashell's panel at %s" % (panel_box,))

    program = Program([program_path], dict(os.environ))
    name = item_name(program.process.pid)
    watcher = dbus.SessionBus().get_object(WATCHER, "/StatusNotifierWatcher")
    wait(lambda: name + "/StatusNotifierItem" in [str(i) for i in watcher.Get(
        WATCHER, "RegisteredStatusNotifierItems", dbus_interface="org.freedesktop.DBus.Properties")], 20,
         "the item registered")
    menu = Menu.of(program)
    own = windows.find(lambda w: w["pid"] == program.process.pid, "the program's surface")
    log("KWin's layers: the program's surface %s, the panel %s" % (own["layer"], panel["layer"]))

    def first_row(label):
        wait(lambda: menu.layout()[1][0][1] == label, 30, "the first row to read %s" % label)

    # Paused, the snow's surfaces are gone: on the panel, the icon's plough shows its teal.
    desktop = (0, 0, WIDTH, panel_box[1] - 60)
    # Down to the rows of the popups over the panel, where the snow is looked for beside them.
    wait(lambda: Shot().changed(before, (0, panel_box[1] - 160, WIDTH, 100)) > 100, 60, "the snow falling")
    menu.click("Pause Snow")
    first_row("Resume Snow")
    wait(lambda: Shot().changed(before, desktop) == 0, 30, "the snow gone")

    def icon():
        shot = Shot()
        x0, y0, w, h = panel_box
        teal = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                if max(abs(a - b) for a, b in zip(shot.at(x, y), PLOUGH_TEAL)) <= 16]
        if len(teal) < 10:
            return None
        left, right = min(x for x, _ in teal), max(x for x, _ in teal)
        top, bottom = min(y for _, y in teal), max(y for _, y in teal)
        return (left, top, right - left + 1, bottom - top + 1) if right - left < 40 and bottom - top < 40 else None
    icon_box = wait(icon, 30, "the item's icon on the panel")
    log("the icon shows on the panel at %s" % (icon_box,))

    pointer = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", pointer_path, "0", "0", str(WIDTH), str(HEIGHT)],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    if pointer.stdout.readline().strip() != "ready":
        raise Failure("no pointer")

    def click(x, y):
        pointer.stdin.write("click %d %d\n" % (x, y))
        pointer.stdin.flush()
        if pointer.stdout.readline().strip() != "clicked %d %d" % (x, y):
            raise Failure("the pointer did not click at %d,%d" % (x, y))

    def point_at(x, y):
        pointer.stdin.write("move %d %d\n" % (x, y))
        pointer.stdin.flush()
        pointer.stdout.readline()

    # The notification and the launcher, each shown while the snow is paused (a reference
    # shot without it), and then over the snow.
    notifications = dbus.Interface(dbus.SessionBus().get_object("org.freedesktop.Notifications",
                                                                "/org/freedesktop/Notifications"),
                                   "org.freedesktop.Notifications")
    notifications.Notify("test", 0, "", "Snow tonight", "Over the whole desktop", [], {}, 0)
    # Plasma may move it once more after it first shows: until a settled shot shows it where
    # KWin says it is.
    def placed_note():
        note = windows.shown(lambda w: w["notification"], before, "Plasma's notification")
        shot = settled((0, 0, WIDTH, HEIGHT), "the notification")
        now = next((w for w in windows.list() if w["notification"]), None)
        return (note, shot) if now is not None and box_of(now) == box_of(note) else None
    note, note_shot = wait(placed_note, 60, "the notification in its place")
    note_box = inside(box_of(note), 4)
    menu.click("Resume Snow")
    first_row("Pause Snow")
    # Its background and edges let the snow beneath show through (by up to 23 levels in the
    # middle, measured, and wholly at the edges): its text does not. A flake's 5 pixels fall
    # on some of its text in one shot of three or so.
    x, y, w, h = note_box
    text = text_of(note_shot, before, note_box)
    if len(text) < 100:
        raise Failure("only %d pixels of text in the notification" % len(text))
    untouched("Plasma's notification (%d pixels of its text)" % len(text), note_box, note_shot, (x - 400, y, 350, h),
              text, enough_shots=30)
    log("(the notification on KWin's layer %s)" % note["layer"])

    # The menu, opened by a left click on the icon: Plasma asks for Activate, then opens it.
    click(icon_box[0] + icon_box[2] // 2, icon_box[1] + icon_box[3] // 2)
    point_at(WIDTH // 2, 300)
    popup = windows.shown(lambda w: w["popup"] and w["pid"] != program.process.pid and w["width"] > 100, before,
                          "the tray menu after a left click")
    menu_box = inside(box_of(popup), 4)
    log("a left click on the icon opened a menu at %s, on KWin's layer %s" % (box_of(popup), popup["layer"]))
    # Over the snow it would never look the same twice.
    first = settled(menu_box, "the tray menu")
    x, y, w, h = menu_box
    untouched("the tray menu", menu_box, first, (x - 300, y, 250, h))
    # Its first row is the program's own.
    background = first.at(x + w - 6, y + h // 2)
    text_rows = [row for row in range(y, y + h)
                 if any(max(abs(a - b) for a, b in zip(first.at(col, row), background)) > TEXT_CONTRAST
                        for col in range(x + 4, x + w - 4))]
    if not text_rows:
        raise Failure("no row of text in the menu")
    top = text_rows[0]
    end = next((r for r in text_rows if r > top and r - 1 not in text_rows), text_rows[-1] + 1)
    click(x + 40, (top + end) // 2)
    first_row("Resume Snow")
    log("its first row, clicked, paused the snow")

    # The launcher, opened and shut with the snow paused for a reference, then opened again
    # over the snow.
    launcher_shown = lambda w: int(w["type"]) == 18 and not w["notification"]  # an applet popup
    shell.activateLauncherMenu()
    launcher = windows.shown(launcher_shown, before, "the launcher")
    launcher_shot = settled((0, 0, WIDTH, HEIGHT), "the launcher")
    # Its frame lets what lies beneath show through a little, the snow too: the white of its
    # list does not.
    launcher_box = white_of(launcher_shot, box_of(launcher))
    shell.activateLauncherMenu()
    wait(lambda: not any(launcher_shown(w) for w in windows.list()), 30, "the launcher shut")
    menu.click("Resume Snow")
    first_row("Pause Snow")
    wait(lambda: Shot().changed(before, desktop) > 100, 30, "the snow falling again")
    shell.activateLauncherMenu()
    launcher = windows.find(launcher_shown, "the launcher again")
    own = next(w for w in windows.list() if w["pid"] == program.process.pid)
    log("the launcher again, on KWin's layer %s at %s in the stacking order, the program's surface on %s at %s" % (
        launcher["layer"], launcher["stacking"], own["layer"], own["stacking"]))
    # Shown whole again, as without the snow (it slides in).
    wait(lambda: Shot().changed(launcher_shot, launcher_box) == 0, 30, "the launcher shown as without the snow")
    x, y, w, h = launcher_box
    untouched("the launcher", launcher_box, launcher_shot, (x + w + 50, y, 300, h))
    program.stop()


main(run)
