"""tarnwell itself under GNOME Shell's own chrome, in screenshots held against ones without
snow: a click on a pixel of snow settled over a window reaches the window beneath; a
notification's banner stays above the snow falling past it, in every shot of a run; the
overview hides the snow (as the overview looks without the program) and leaving it brings
the snow back."""
from itertools import groupby

from gnome import Failure, Pointer, Shot, Window, banner_box, log, main, shell, snow_state, wait
from tarnwell import Tarnwell, bare_shot, differ, no_banners, poll_shots

DESKTOP = (0, 32, 1600, 868)  # the monitor below the top bar
OVERVIEW = (0, 120, 1600, 780)  # the overview below its search entry, whose cursor blinks
# A critical notification stays until it is taken away; a normal one leaves after a few seconds.
NOTIFY = """(MT => { const source = new MT.SystemNotificationSource(); Main.messageTray.add(source);
    const n = new MT.Notification(source, 'Tarnwell test', 'A notification above the snow');
    n.setUrgency(MT.Urgency.CRITICAL); source.showNotification(n); return true; })(imports.ui.messageTray)"""
RUN = 8  # shots of the banner with the snow falling past it
# Snow pixels in each box beside the banner, as large as it, before the run: as dense, the snow
# would show in the banner in every shot if it lay above it.
FALLING = 100
# Columns of one colour held by three shots in a row: settled snow, wider than any figure
# that might stand still on the edge for as long.
STRETCH = 40


def inside(box, inset):
    x, y, w, h = box
    return x + inset, y + inset, w - 2 * inset, h - 2 * inset


def settled_overview():
    """A shot of the open overview once two in a row agree on it."""
    shots = [Shot()]

    def same(shot):
        shots.append(shot)
        return differ(shot, shots[-2], OVERVIEW) == 0
    return poll_shots(same, 20, "the overview laid out")


def run():
    no_banners()
    # A wide window, and in front of it (kept there when the wide one is clicked) a smaller one
    # whose top edge gathers snow over the wide one; undecorated, so that no resize border of
    # its own lies under that snow.
    beneath = Window("beneath", (0x20, 0x60, 0xa0))
    beneath.place(200, 300, 1200, 550)
    ledge = Window("ledge", (0x50, 0x50, 0x58), decorated=False)
    ledge.place(500, 550, 600, 250)
    ledge.do("w.make_above(); return true;")

    shell("Main.overview.show(); true")
    overview = settled_overview()
    shell("Main.overview.hide(); true")
    wait(lambda: not shell("Main.overview.visible"), 20, "the overview hidden")

    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered with the shell: %s" % program.output())

    # The banner is in every shot as it is without the snow, while in the same rows beside it
    # the snow is seen in each shot, falling on from the first to the last.
    shell(NOTIFY)
    banner = banner_box()
    x, y, w, h = banner
    top = max(y, DESKTOP[1])
    beside = [(x - w, top, w, y + h - top), (x + w, top, w, y + h - top)]
    log("the banner: %s; beside it: %s" % (banner, beside))
    reference = bare_shot("banner-reference")
    poll_shots(lambda shot: all(differ(shot, reference, b) >= FALLING for b in beside), 30,
               "snow falling beside the banner")
    shots = [Shot("banner-%d" % i) for i in range(RUN)]
    for i, shot in enumerate(shots):
        covered = differ(shot, reference, inside(banner, 8))
        snow = [differ(shot, reference, b) for b in beside]
        log("shot %d: %d pixels of snow in the banner, %s beside it" % (i, covered, snow))
        if covered or not all(snow):
            raise Failure("shot %d (banner-%d.png): %d pixels of snow in the banner, %s beside it" %
                          (i, i, covered, snow))
    if not all(differ(shots[-1], shots[0], b) for b in beside):
        raise Failure("the snow beside the banner did not move over the run")
    no_banners()

    shell("Main.overview.show(); true")
    wait(lambda: snow_state() is False, 20, "the snow hidden in the overview")
    try:
        poll_shots(lambda shot: differ(shot, overview, OVERVIEW) == 0, 20, "the overview as without the program",
                   "overview")
    except Failure:
        raise Failure("the overview is not as it is without the program: %d pixels differ" %
                      differ(Shot("overview"), overview, OVERVIEW))
    shell("Main.overview.hide(); true")
    wait(lambda: snow_state() is True, 20, "the snow back after the overview")
    poll_shots(lambda shot: differ(shot, bare_shot(), DESKTOP) > 0, 20, "the snow back in a shot")

    # The click's target: the middle of the widest stretch of the row right above the front
    # window's edge that three shots in a row hold in one colour, not the desktop's there.
    left, edge, width, _ = ledge.frame()
    row = edge - 1

    def stretch(shot):
        bare = bare_shot()
        stretch.shots = (stretch.shots + [shot])[-3:]

        def held(column):
            colours = {s.pixel(column, row) for s in stretch.shots}
            return len(colours) == 1 and bare.pixel(column, row) not in colours and colours.pop()
        runs = [list(columns) for colour, columns in groupby(range(left, left + width), held) if colour]
        stretch.widest = max(runs, key=len, default=[])
        return len(stretch.shots) == 3 and len(stretch.widest) >= STRETCH
    stretch.shots = []
    poll_shots(stretch, 90, "a stretch of settled snow on the front window's edge", "bank")
    target = stretch.widest[len(stretch.widest) // 2], row
    log("settled snow at %d..%d in row %d; clicking %s" % (stretch.widest[0], stretch.widest[-1], row, target))

    # From off the wide window, so that an "enter" after this tells it has the pointer at the
    # target (what it printed before is read first).
    pointer = Pointer()
    pointer.move(100, 150)
    beneath.said("")
    seen = len(beneath.lines)
    try:
        pointer.click(*target, ready=lambda: beneath.said("enter", seen))
    except Failure:
        raise Failure("the window beneath did not get the pointer over the snow at %s" % (target,))
    wait(lambda: beneath.said("press", seen), 20, "the window to get the click on the snow")
    log("a click on the snow reached the window beneath: %s" % beneath.lines[-1])

    program.stop()
    beneath.close()
    ledge.close()


main(run)
