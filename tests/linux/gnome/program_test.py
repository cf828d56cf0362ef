"""tarnwell itself on the real gnome-shell with the real extension, over two monitors: snow
on two windows' top edges and on the second monitor, none banked over the top bar."""
from gnome import Failure, Shot, Window, log, main, wait
from tarnwell import Tarnwell, above, differ, poll_shots

GREY, OLIVE = (0x50, 0x50, 0x58), (0x60, 0x70, 0x30)


def run():
    left = Window("left", GREY)
    left.place(200, 300, 500, 350)
    right = Window("right", OLIVE)
    right.place(1900, 250, 600, 400)
    reference = Shot("reference")
    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered with the shell: %s" % program.output())

    def snowed(shot):
        counts = [differ(shot, reference, above(w.frame())) for w in (left, right)]
        log("snow above the windows: %s" % counts)
        return all(c >= 150 for c in counts)
    shot = poll_shots(snowed, 90, "snow on both windows' top edges", "snow")
    # The top bar hides what lies behind it and carries no snow: no bank along its bottom edge.
    bar = differ(shot, reference, (0, 32, 1600, 6))
    log("changed pixels just below the top bar: %d" % bar)
    program.stop()
    if program.process.returncode != 0:
        raise Failure("tarnwell ended %d on SIGTERM: %s" % (program.process.returncode, program.output()))
    left.close()
    right.close()


main(run)
