"""The program's tray menu in the top bar, read from its dbusmenu object: the button opens
rows with their labels (access-key marks dropped), separators, radios, checks and
disabled rows as the menu gives them, hidden rows left out; each row clicked with the
pointer sends Event "clicked" with its id, and a disabled one sends nothing; labels and
toggles follow ItemsPropertiesUpdated, and the rows LayoutUpdated. Where a tray host runs
(a StatusNotifierWatcher with a host registered) there is no button, and it comes back
when the host goes."""
from gnome import DbusMenu, Failure, HostedWatcher, Pointer, StandIn, box, log, main, properties, shell, wait

BUTTON = "Main.panel.statusArea.tarnwell"
# The menu's rows as the shell built them: "-" for a separator, else [label, ornament, sensitive].
ROWS_JS = """(b => b === undefined ? null : b.menu._getMenuItems().map(i =>
    i instanceof imports.ui.popupMenu.PopupSeparatorMenuItem ? '-' : [i.label.text, i._ornament, i.getSensitive()]))
    (%s)""" % BUTTON
NONE, DOT, CHECK = 0, 1, 2  # PopupMenu.Ornament

ROWS = [
    (1, properties(label="_Pause Snow")),
    (2, properties(type="separator")),
    (3, properties(label="Light Flurries", toggle_type="radio", toggle_state=0)),
    (4, properties(label="Steady Snow", toggle_type="radio", toggle_state=1)),
    (5, properties(label="Snow_storm", toggle_type="radio", toggle_state=0)),
    (6, properties(type="separator")),
    (7, properties(label="Wind", toggle_type="checkmark", toggle_state=1)),
    (8, properties(label="Start at Login", toggle_type="checkmark", toggle_state=0)),
    (9, properties(label="Check for Updates", enabled=False)),
    (10, properties(label="Hidden", visible=False)),
    (11, properties(label="Save__As")),
    (12, properties(label="Quit")),
]
SHOWN = [["Pause Snow", NONE, True], "-", ["Light Flurries", NONE, True], ["Steady Snow", DOT, True],
         ["Snowstorm", NONE, True], "-", ["Wind", CHECK, True], ["Start at Login", NONE, True],
         ["Check for Updates", NONE, False], ["Save_As", NONE, True], ["Quit", NONE, True]]
CLICKABLE = [1, 3, 4, 5, 7, 8, 11, 12]  # the ids of the rows SHOWN lists, bar separators and disabled ones


def rows_are(expected, what):
    try:
        wait(lambda: shell(ROWS_JS) == expected, 20, what)
    except Failure:
        raise Failure("%s: the menu has %s" % (what, shell(ROWS_JS)))


def centre(b):
    return b[0] + b[2] // 2, b[1] + b[3] // 2


def run():
    program = StandIn("/MenuBar")
    menu = DbusMenu(program.bus, ROWS)
    program.register()
    rows_are(SHOWN, "the menu's rows in the top bar")
    if shell("%s.get_children()[0].gicon.names" % BUTTON) != ["tarnwell"]:
        raise Failure("the button does not show the program's icon")

    pointer = Pointer()
    items = [i for i, row in enumerate(SHOWN) if row != "-"]
    for row, place in zip([r for r, _ in ROWS if r != 10 and r not in (2, 6)], items):
        shell("%s.menu.open(false); true" % BUTTON)
        wait(lambda: shell("%s.menu.isOpen" % BUTTON), 20, "the menu open")
        opened = menu.opened
        wait(lambda: menu.opened >= opened, 20, "AboutToShow")
        before = list(menu.clicks)
        item = "%s.menu._getMenuItems()[%d]" % (BUTTON, place)
        # An item takes the click once the pointer's crossing has reached it.
        pointer.click(*centre(box(item)), ready=lambda: shell("%s.hover || !%s.reactive" % (item, item)),
                      pressed=lambda: shell("%s.has_style_pseudo_class('active') || !%s.reactive" % (item, item)))
        if row in CLICKABLE:
            try:
                wait(lambda: menu.clicks == before + [row], 20, "the click on row %d" % row)
            except Failure:
                raise Failure("the clicks sent are %s, not %s" % (menu.clicks, before + [row]))
        else:
            # A disabled row takes no click and leaves the menu open: close it.
            wait(lambda: shell("%s.menu.isOpen" % BUTTON), 20, "the menu still open")
            shell("%s.menu.close(false); true" % BUTTON)
        wait(lambda: not shell("%s.menu.isOpen" % BUTTON), 20, "the menu closed")
    if menu.clicks != CLICKABLE:
        raise Failure("the clicks sent were %s, not %s" % (menu.clicks, CLICKABLE))
    if menu.opened < len(items):
        raise Failure("AboutToShow came %d times for %d openings" % (menu.opened, len(items)))
    log("each row clicked sent its id: %s" % menu.clicks)

    menu.change(1, label="_Resume Snow")
    menu.change(4, toggle_state=0)
    menu.change(5, toggle_state=1)
    menu.change(8, toggle_state=1)
    menu.change(9, enabled=True)
    rows_are([["Resume Snow", NONE, True], "-", ["Light Flurries", NONE, True], ["Steady Snow", NONE, True],
              ["Snowstorm", DOT, True], "-", ["Wind", CHECK, True], ["Start at Login", CHECK, True],
              ["Check for Updates", NONE, True], ["Save_As", NONE, True], ["Quit", NONE, True]],
             "the rows after ItemsPropertiesUpdated")
    menu.relayout([(20, properties(label="Only")), (21, properties(type="separator")), (22, properties(label="Rows"))])
    rows_are([["Only", NONE, True], "-", ["Rows", NONE, True]], "the rows after LayoutUpdated")

    watcher = HostedWatcher()
    wait(lambda: shell(ROWS_JS) is None, 20, "no button while a tray host shows the icon")
    watcher.close()
    rows_are([["Only", NONE, True], "-", ["Rows", NONE, True]], "the button back when the host goes")
    program.close()
    wait(lambda: shell(ROWS_JS) is None, 20, "no button once the program is gone")


main(run)
