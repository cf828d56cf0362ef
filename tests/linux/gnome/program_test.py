"""tarnwell itself on the real gnome-shell with the real extension, over two monitors, in
screenshots held against a reference shot of the same windows without snow (taken before it
started, or with the snow actor hidden for it): snow on two windows' top edges (one on each
monitor), no bank over the top bar; a moved window's snow falls from the old edge and
gathers on the new one; a full-screen window makes the snow give way on every monitor and it comes back; a minimised window and one on
another workspace carry none."""
from gnome import Failure, Shot, Window, log, main, wait
from tarnwell import AreaShot, Tarnwell, no_banners, above, bare_shot, differ, poll_shots

GREY, OLIVE = (0x50, 0x50, 0x58), (0x60, 0x70, 0x30)
BANK = 150  # snow pixels in the 12 rows over an edge that make a bank there
# Snow pixels more in the strip a moved edge's snow falls through than in as many rows of
# mid-air: the falling flakes alone differ by a few dozen between two such strips.
SPILL = 100
SECOND = (1600, 32, 1600, 868)  # the second monitor below the top bar's height


def lifted(box, rows):
    """The same box that many rows higher: mid-air, to count the falling flakes alone."""
    x, y, w, h = box
    return x, y - rows, w, h


def banked(shot, reference, frame):
    """Snow pixels right above the frame, less those of as many rows in mid-air above it."""
    strip = above(frame)
    return differ(shot, reference, strip) - differ(shot, reference, lifted(strip, 60))


def run():
    no_banners()
    left = Window("left", GREY)
    right = Window("right", OLIVE)
    right.place(1900, 250, 600, 400)
    # The desktop without snow as it will be once the left window has moved, and as it is.
    left.place(200, 550, 500, 350)
    moved_reference = Shot("moved-reference")
    left.place(200, 300, 500, 350)
    reference = Shot("reference")
    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered with the shell: %s" % program.output())

    # Settled snow, not a plough or a flake passing: a bank, and most of the row right above
    # each edge covered.
    def snowed(shot):
        snowed.counts = [(banked(shot, reference, w.frame()), differ(shot, reference, above(w.frame(), 1)))
                         for w in (left, right)]
        return all(bank >= BANK and row >= w.frame()[2] * 3 // 5 for (bank, row), w in zip(snowed.counts, (left, right)))
    poll_shots(snowed, 90, "snow on both windows' top edges", "snow")
    log("snow banked over the windows, and in the row right above them: %s" % snowed.counts)

    # Moved down right after that shot (each column of an edge's snow falls as one flake once it
    # is deep enough): the old edge's snow falls through the strip between the two edges (more
    # snow there than in as many rows of mid-air), none stays, and a bank gathers on the new edge.
    old = left.frame()
    left.place(200, 550, 500, 350)
    reference = moved_reference
    spill = (200, old[1] + 2, 500, 550 - old[1] - 20)

    def spilled(shot):
        spilled.extra = differ(shot, reference, spill) - differ(shot, reference, lifted(spill, spill[3] + 40))
        return spilled.extra >= SPILL
    # Shots of the strip and its mid-air alone, taken faster than the whole stage's: the
    # fastest flakes cross the strip in two seconds.
    area = (spill[0], spill[1] - spill[3] - 40, spill[2], 2 * spill[3] + 40)
    try:
        wait(lambda: spilled(AreaShot(area)), 20, "the old edge's snow falling")
    except Failure:
        raise Failure("the old edge's snow did not fall: %d pixels more than in mid-air" % spilled.extra)
    log("the old edge's snow falling: %d pixels more than in mid-air" % spilled.extra)
    poll_shots(lambda shot: banked(shot, reference, left.frame()) >= BANK and
               banked(shot, reference, old) < BANK // 3, 90, "snow on the new edge and none on the old", "moved")

    # The top bar hides what lies behind it and carries no snow: no bank over its content (the
    # rows right above the lowest a ledge's snow may sit under a monitor's top, 29), nor right
    # above the work area's top's (61). Each shot is held against one without snow right
    # after it (the clock moves), less the rows just above, which the same flakes cross;
    # three pairs summed.
    for surface in (29, 61):
        rows, control = (0, surface - 6, 1600, 6), (0, surface - 18, 1600, 6)
        bar = 0
        for _ in range(3):
            shot = Shot()
            bare = bare_shot()
            bar += differ(shot, bare, rows) - differ(shot, bare, control)
        log("snow pixels in the rows %s by the top bar, less those above them, over three shots: %d" % (rows, bar))
        if bar >= 3 * BANK:
            raise Failure("a bank of %d pixels in the rows %s by the top bar" % (bar, rows))

    # Full screen: the snow gives way everywhere (the second monitor as it was before the
    # program started), and comes back after.
    left.do("w.make_fullscreen(); return true;")
    wait(lambda: left.frame() == (0, 0, 1600, 900), 20, "the window full screen")
    poll_shots(lambda shot: differ(shot, reference, SECOND) == 0, 20, "the snow making way for full screen",
               "fullscreen")
    left.do("w.unmake_fullscreen(); return true;")
    poll_shots(lambda shot: banked(shot, reference, right.frame()) >= BANK, 60, "the snow back after full screen")

    # Minimised, and sent to another workspace: their snow falls and no bank gathers again.
    right.do("w.minimize(); return true;")
    left.do("w.change_workspace_by_index(1, false); return true;")
    frames = [right.frame(), left.frame()]
    def gone(shot):
        return all(shot.pixel(f[0] + f[2] // 2, f[1] + f[3] // 2) != c for f, c in zip(frames, (OLIVE, GREY)))
    # A minimised window stays on the screen for a frame or two after it reports so.
    background = wait(lambda: (lambda shot: gone(shot) and shot)(bare_shot("hidden-reference")), 20,
                      "the windows gone from the screen")

    def bare(shot):
        bare.counts = [banked(shot, background, f) for f in frames]
        return all(c < BANK // 3 for c in bare.counts)
    for _ in range(3):  # three shots in a row, so that no bank comes back
        poll_shots(bare, 60, "no snow where the minimised and the sent-away windows were", "hidden")
    log("snow left where the hidden windows were: %s" % bare.counts)

    program.stop()
    if program.process.returncode != 0:
        raise Failure("tarnwell ended %d on SIGTERM: %s" % (program.process.returncode, program.output()))
    left.close()
    right.close()


main(run)
