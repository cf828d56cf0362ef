"""One program at a time, and only its calls: a second is refused and the first keeps its
snow; calls from any other name are refused; bad canvases and areas get clear errors and
leave the shell serving; the snow goes when the program's name goes (closed or killed);
the extension disabled and enabled again, the program sees the name come back and
registers again."""
import os
import subprocess
import tempfile
import time

from gnome import (NAME, UUID, Failure, Program, Shot, StandIn, has_owner, log, main, refused, snow_state, wait)

ORANGE, TEAL = (255, 128, 0), (0, 128, 128)
INVALID = "org.freedesktop.DBus.Error.InvalidArgs"


def shows(colour, x, y, what):
    wait(lambda: Shot().pixel(x, y) == colour, 20, what)


def bad_canvases(program):
    """Each canvas that must be refused, and what must be said."""
    cases = [
        ("too small for its rows", dict(size=1600 * 4 * 900 - 1), "fewer than"),
        ("not sealed", dict(seal=False), "sealed against shrinking"),
        ("a stride short of a row", dict(stride=1600 * 4 - 4), "stride"),
        ("no width", dict(width=0), "each side"),
        ("absurdly wide", dict(width=1 << 20, stride=4), "each side"),
    ]
    for what, arguments, said in cases:
        message = refused(lambda: program.set_canvas(**arguments), INVALID, "a canvas " + what)
        if said not in message:
            raise Failure("a canvas %s: the error says %r" % (what, message))
    # Not a memfd: a file on disk is never truncated to test it.
    with tempfile.TemporaryFile() as disk:
        disk.truncate(1600 * 4 * 900)
        refused(lambda: program.call("SetCanvas", "(hiiiii)", (0, 0, 0, 1600, 900, 6400), [disk.fileno()]),
                INVALID, "a canvas on disk")
        if os.fstat(disk.fileno()).st_size != 1600 * 4 * 900:
            raise Failure("the shell changed the size of a file on disk")
    refused(lambda: program.call("SetCanvas", "(hiiiii)", (0, 0, 0, 1600, 900, 6400)), INVALID, "no memfd")


def bad_frames(program):
    cases = [
        ("not whole quads", b"\0" * 15),
        ("left of the canvas", (-1, 0, 10, 10)),
        ("past its right edge", (1595, 0, 10, 10)),
        ("past its bottom", (0, 899, 1, 2)),
        ("of no width", (10, 10, 0, 5)),
        ("of a negative height", (10, 10, 5, -5)),
        ("overflowing", (0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff)),
    ]
    for what, area in cases:
        send = (lambda: program.call("Frame", "(ay)", (area,))) if isinstance(area, bytes) else \
            (lambda: program.frame((0, 0, 1, 1), area))
        refused(send, INVALID, "an area " + what)


def run():
    first = StandIn()
    first.register()
    refused(lambda: first.frame((0, 0, 1, 1)), "org.freedesktop.DBus.Error.Failed", "a frame before any canvas")
    bad_canvases(first)
    first.set_canvas()
    first.fill(100, 100, 60, 60, 0xff000000 | ORANGE[0] << 16 | ORANGE[1] << 8 | ORANGE[2])
    first.whole()
    shows(ORANGE, 130, 130, "the first program's snow")
    bad_frames(first)

    second = StandIn()
    message = refused(second.register, "org.tarnwell.Shell1.Error.Busy", "a second program")
    log("a second program hears: %s" % message)
    for method, call in (("SetCanvas", lambda: second.set_canvas()), ("Frame", lambda: second.frame((0, 0, 1, 1)))):
        refused(call, "org.freedesktop.DBus.Error.AccessDenied", "%s from a program not registered" % method)
    first.fill(100, 100, 60, 60, 0)
    first.frame((100, 100, 60, 60))
    shows(Shot().pixel(300, 300), 130, 130, "the first program still served after the bad calls")

    # Its name gone, the snow goes and the next program is served.
    first.close()
    wait(lambda: snow_state() is None, 20, "the snow gone with its program's connection")
    program = Program((200, 200, 50, 50), TEAL)
    wait(lambda: program.shown(1), 20, "the program that came next")
    shows(TEAL, 225, 225, "the next program's snow")

    program.process.kill()
    killed = time.monotonic()
    wait(lambda: snow_state() is None, 20, "the snow gone with the killed program")
    log("the snow went %.0f ms after the kill (the stand-in's poll included)" % ((time.monotonic() - killed) * 1000))
    program.process.wait()

    program = Program((200, 200, 50, 50), TEAL)
    wait(lambda: program.shown(1), 20, "a program again")
    subprocess.run(["gnome-extensions", "disable", UUID], check=True)
    wait(lambda: not has_owner(NAME) and snow_state() is None, 20, "the name and the snow gone with the extension")
    subprocess.run(["gnome-extensions", "enable", UUID], check=True)
    wait(lambda: program.shown(2), 20, "the program registered again when the extension came back")
    shows(TEAL, 225, 225, "the snow back with the extension")
    program.kill()
    second.close()


main(run)
