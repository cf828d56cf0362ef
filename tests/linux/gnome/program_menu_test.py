"""tarnwell's own tray menu in GNOME Shell's top bar, each row clicked with the pointer: the
rows as the program gives them; pausing clears the snow and resuming brings it back; the
snowstorm's radio and the wind's check move; Start at Login writes and removes the
autostart entry; Check for Updates answers with a notification (GNOME Shell's); the open
menu stays above the snow; Quit ends the program and takes its snow and button."""
import os
import subprocess
import sys

from gnome import Failure, Pointer, Shot, box, has_owner, log, main, shell, snow_state, wait
from tarnwell import Tarnwell, no_banners, bare_shot, differ, poll_shots

BUTTON = "Main.panel.statusArea.tarnwell"
ROWS_JS = """(b => b === undefined ? null : b.menu._getMenuItems().map(i =>
    i instanceof imports.ui.popupMenu.PopupSeparatorMenuItem ? '-' : [i.label.text, i._ornament]))(%s)""" % BUTTON
NONE, DOT, CHECK = 0, 1, 2  # PopupMenu.Ornament
DESKTOP = (0, 32, 1600, 868)  # the monitor below the top bar
NOTIFICATIONS = "Main.messageTray.getSources().flatMap(s => s.notifications).map(n => n.title + ': ' + n.bannerBodyText)"


def rows():
    return shell(ROWS_JS)


def row(label):
    """The row's [label, ornament], waiting for the menu to hold it."""
    def find():
        for r in rows() or []:
            if r != "-" and r[0] == label:
                return r
        return None
    try:
        return wait(find, 20, "the row %s" % label)
    except Failure:
        raise Failure("no row %r in %s" % (label, rows()))


def centre(b):
    return b[0] + b[2] // 2, b[1] + b[3] // 2


def open_menu():
    shell("%s.menu.open(false); true" % BUTTON)
    wait(lambda: shell("%s.menu.isOpen" % BUTTON), 20, "the menu open")


def click(pointer, label):
    """Opens the menu and clicks the row with the pointer."""
    row(label)
    open_menu()
    index = rows().index(row(label))
    item = "%s.menu._getMenuItems()[%d]" % (BUTTON, index)
    pointer.click(*centre(box(item)), ready=lambda: shell("%s.hover" % item),
                  pressed=lambda: shell("%s.has_style_pseudo_class('active')" % item))
    # Quit takes the button with the program.
    wait(lambda: shell("(b => b === undefined || !b.menu.isOpen)(%s)" % BUTTON), 20, "the menu closed after %s" % label)
    log("clicked %s" % label)


def run():
    # GNOME Shell's notification server is a service of its own that the session's bus starts
    # on the first call; the tests' bus starts none.
    subprocess.Popen(["setpriv", "--pdeathsig", "KILL", "gjs", "/usr/share/gnome-shell/org.gnome.Shell.Notifications"],
                     stdout=sys.stdout, stderr=sys.stderr)
    wait(lambda: has_owner("org.freedesktop.Notifications"), 20, "GNOME Shell's notification server")
    no_banners()
    program = Tarnwell()
    wait(lambda: program.registered() and rows(), 20, "tarnwell's button in the top bar: %s" % program.output())
    log("the rows: %s" % rows())
    pointer = Pointer()

    click(pointer, "Snowstorm")
    wait(lambda: row("Snowstorm")[1] == DOT and row("Steady Snow")[1] == NONE, 20, "the snowstorm's radio")

    # The open menu stays above the snow: three shots in a row are the same inside its box
    # while the snow below it moves on (its rows may still be rebuilt just after it opens, so
    # the shots are taken until they agree; through a snowstorm above the menu they never would).
    # The pointer is kept off it, so no row lights up.
    pointer.move(100, 800)
    open_menu()
    menu = box("%s.menu.box" % BUTTON)
    x, y, w, h = menu
    inside, below = (x + 12, y + 12, w - 24, h - 24), (x, y + h + 10, w, 200)
    shots = [Shot("menu-1"), Shot("menu-2")]

    def still(shot):
        shots.append(shot)
        first, second, third = shots[-3:]
        return differ(second, first, inside) == 0 and differ(third, second, inside) == 0 and \
            differ(third, first, below) > 0
    poll_shots(still, 20, "the open menu above the moving snow", "menu")
    shell("%s.menu.close(false); true" % BUTTON)
    wait(lambda: not shell("%s.menu.isOpen" % BUTTON), 20, "the menu closed")

    click(pointer, "Pause Snow")
    row("Resume Snow")
    poll_shots(lambda shot: differ(shot, bare_shot(), DESKTOP) == 0, 20, "no snow while paused", "paused")
    click(pointer, "Resume Snow")
    poll_shots(lambda shot: differ(shot, bare_shot(), DESKTOP) > 0, 20, "the snow back after resuming")

    wind = row("Wind")[1]
    click(pointer, "Wind")
    wait(lambda: row("Wind")[1] != wind, 20, "the wind's check turned")
    for label in ("Send Snowploughs", "Send Santa", "Clear Snow"):
        click(pointer, label)
    if program.process.poll() is not None:
        raise Failure("tarnwell ended: %s" % program.output())

    entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "tarnwell.desktop")
    click(pointer, "Start at Login")
    wait(lambda: os.path.exists(entry) and row("Start at Login")[1] == CHECK, 20, "the autostart entry")
    click(pointer, "Start at Login")
    wait(lambda: not os.path.exists(entry) and row("Start at Login")[1] == NONE, 20, "the autostart entry gone")

    before = len(shell(NOTIFICATIONS))
    click(pointer, "Check for Updates...")
    shown = wait(lambda: shell(NOTIFICATIONS)[before:], 30, "the update check's notification")
    log("the update check's answer: %s" % shown)

    click(pointer, "Quit Tarnwell")
    code = program.ended(20, "Quit Tarnwell")
    if code != 0:
        raise Failure("Quit Tarnwell ended it with %d: %s" % (code, program.output()))
    wait(lambda: snow_state() is None and rows() is None, 20, "the snow and the button gone with the program")


main(run)
