"""What the program is told of the desktop, on two monitors with a dock: the layout (the
stage, the monitors and their work areas, the top bar and the dock as chrome, the active
workspace), and real GTK windows front to back as they are moved, restacked, minimised,
sent to another workspace or every workspace, made full screen and closed; the changes of
one pass of the shell's loop come in one report."""
import subprocess

from gnome import Failure, StandIn, Window, log, main, shell, wait

NORMAL = 0  # Meta.WindowType.NORMAL
MONITORS = [(0, 0, 1600, 900), (1600, 0, 1600, 900)]


def record(windows, window):
    """The report's record of a test window, by its process: a dict, or None."""
    for r in windows:
        if r[10] == window.process.pid:
            return dict(zip(("id", "x", "y", "width", "height", "minimised", "workspace", "fullscreen", "type",
                             "monitor", "pid"), r))
    return None


def reported(program, what, *expected):
    """Waits for a report in which each (window, fields) holds; the last report's records."""
    def check():
        windows = program.last_windows()
        if windows is None:
            return None
        records = [record(windows, w) for w, _ in expected]
        check.last = records
        ok = all(r is not None and all(r[k] == v for k, v in fields.items()) for r, (_, fields) in zip(records, expected))
        return (windows, records) if ok else None
    try:
        return wait(check, 20, what)
    except Failure:
        raise Failure("%s: the last report has %s" % (what, getattr(check, "last", None)))


def at(x, y, w=400, h=300):
    return {"x": x, "y": y, "width": w, "height": h}


def order(windows, *test_windows):
    """The test windows' places in the report, front first."""
    pids = [r[10] for r in windows]
    return [pids.index(w.process.pid) for w in test_windows]


def run():
    program = StandIn()
    layout, windows = program.register()
    width, height, workspace, monitors, chrome = layout
    if (width, height) != (3200, 900) or workspace != 0 or [tuple(m[:4]) for m in monitors] != MONITORS:
        raise Failure("the first layout is %s" % (layout,))
    if ("top-bar", 0, 0, 1600, 32) not in chrome or tuple(monitors[0][4:]) != (0, 32, 1600, 868):
        raise Failure("the top bar is not in the first layout: %s" % (layout,))

    # The dock kept shown, as Ubuntu keeps it: chrome that reserves room on the first monitor.
    subprocess.run(["gsettings", "set", "org.gnome.shell.extensions.dash-to-dock", "dock-fixed", "true"], check=True)

    def dock_in(layout):
        docks = [c for c in layout[4] if c[0] == "dock" and c[3] > 0 and c[4] > 0] if layout else []
        return docks[0] if docks else None
    dock_layout = wait(lambda: (lambda l: dock_in(l) and l)(program.last_layout()), 20, "the dock in the layout")
    dock = dock_in(dock_layout)
    work = tuple(dock_layout[3][0][4:])
    log("the dock: %s; the first monitor's work area: %s" % (dock, work))
    _, x, y, w, h = dock
    if not (0 <= x and x + w <= 1600 and y + h == 900 and work == (0, 32, 1600, 900 - 32 - h)):
        raise Failure("the dock %s does not reserve the bottom of the first monitor: work area %s" % (dock, work))

    left, right = Window("left", (200, 40, 40)), Window("right", (40, 200, 40))
    left.place(100, 100, 400, 300)
    right.place(600, 200, 400, 300)
    windows, records = reported(program, "both windows where they were put",
                                (left, dict(at(100, 100), type=NORMAL, workspace=0, monitor=0, minimised=False,
                                            fullscreen=False)),
                                (right, at(600, 200)))
    if records[0]["id"] == records[1]["id"]:
        raise Failure("both windows have the id %s" % records[0]["id"])
    left.do("w.activate(global.get_current_time());")
    wait(lambda: (lambda o: o[0] < o[1])(order(program.last_windows(), left, right)), 20, "the left window in front")
    right.do("w.activate(global.get_current_time());")
    wait(lambda: (lambda o: o[1] < o[0])(order(program.last_windows(), left, right)), 20, "the right window in front")

    # Both moved in one pass: no report may show one moved and not the other.
    seen = len(program.reports)
    shell("""const ws = global.display.list_all_windows();
        ws.find(w => w.get_title() === 'left').move_frame(true, 150, 120);
        ws.find(w => w.get_title() === 'right').move_frame(true, 650, 220); true""")
    reported(program, "both windows moved", (left, at(150, 120)), (right, at(650, 220)))
    for layout, windows in program.reports[seen:]:
        moved = [record(windows, w)["x"] in (150, 650) for w in (left, right)]
        if moved[0] != moved[1]:
            raise Failure("a report shows one window moved and not the other: %s" % (windows,))
    log("%d report(s) came of the two moves" % (len(program.reports) - seen))

    right.do("w.minimize();")
    reported(program, "the right window minimised", (right, dict(minimised=True)))
    right.do("w.unminimize();")
    reported(program, "the right window back", (right, dict(minimised=False)))

    right.do("w.change_workspace_by_index(1, false);")
    reported(program, "the right window on the second workspace", (right, dict(workspace=1)), (left, dict(workspace=0)))
    shell("global.workspace_manager.get_workspace_by_index(1).activate(global.get_current_time()); true")
    wait(lambda: program.last_layout()[2] == 1, 20, "the second workspace active in the layout")
    shell("global.workspace_manager.get_workspace_by_index(0).activate(global.get_current_time()); true")
    right.do("w.stick();")
    reported(program, "the right window on every workspace", (right, dict(workspace=-1)))

    left.do("w.move_frame(true, 1700, 100);")
    reported(program, "the left window on the second monitor", (left, dict(at(1700, 100), monitor=1)))
    left.do("w.make_fullscreen();")
    reported(program, "the left window full screen", (left, dict(at(*MONITORS[1]), fullscreen=True)))
    left.do("w.unmake_fullscreen();")
    reported(program, "the left window no longer full screen", (left, dict(fullscreen=False)))

    left.close()
    wait(lambda: record(program.last_windows(), left) is None and record(program.last_windows(), right),
         20, "the closed window gone from the report")
    right.close()


main(run)
