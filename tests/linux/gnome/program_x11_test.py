"""tarnwell on GNOME's X11 session, gnome-shell the X11 compositor of an Xvfb: with an X
display there, it still takes the GNOME host (no window of its own on the X server), and its
snow banks on a window's top edge, in shots held against one without snow; SIGTERM ends it
with 0 and takes the snow."""
import subprocess

from gnome import Failure, Window, log, main, snow_state, wait
from tarnwell import Tarnwell, above, bare_shot, differ, no_banners, poll_shots

BANK = 150  # snow pixels in the 12 rows over an edge that make a bank there


def x11_window_named(name):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, check=True).stdout
    return '"%s"' % name in tree


def run():
    no_banners()
    window = Window("ledge", (0x50, 0x50, 0x58))
    window.place(300, 350, 800, 400)
    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered with the shell: %s" % program.output())
    if x11_window_named("Tarnwell"):
        raise Failure("tarnwell opened its own window on the X server instead of showing its snow through the shell")

    reference = bare_shot("reference")

    def banked(shot):
        strip = above(window.frame())
        banked.count = differ(shot, reference, strip) - differ(shot, reference, (strip[0], strip[1] - 60) + strip[2:])
        return banked.count >= BANK
    poll_shots(banked, 90, "snow banked on the window's top edge", "snow")
    log("snow on the window's top edge on X11: %d pixels more than in as many rows of mid-air" % banked.count)

    program.process.terminate()
    if program.ended(10, "SIGTERM") != 0:
        raise Failure("SIGTERM: exit %d, %r" % (program.process.returncode, program.output()))
    wait(lambda: snow_state() is None, 20, "the snow gone with the program")
    window.close()


main(run)
