"""The real program in the GNOME tests: tarnwell started as a GNOME session starts it, its
output kept, and the snow it shows counted in screenshots against a reference shot."""
import os
import shutil
import subprocess
import time

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib  # noqa: E402

from gnome import SNOW_ACTOR, Failure, Shot, has_owner, log, session, shell, wait  # noqa: E402

INSTANCE = "org.tarnwell.Tarnwell"


def environment():
    env = dict(os.environ, XDG_CURRENT_DESKTOP="GNOME")
    env.pop("TARNWELL_BACKEND", None)
    return env


class Tarnwell:
    """tarnwell in the background; its standard error in NAME.log."""
    count = 0

    def __init__(self, *arguments):
        Tarnwell.count += 1
        self.log = os.path.join(os.environ["TEST_SHOTS"], "tarnwell-%d.log" % Tarnwell.count)
        with open(self.log, "w") as out:
            self.process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", os.environ["TARNWELL"], *arguments],
                                            stdout=out, stderr=subprocess.STDOUT, env=environment())

    def output(self):
        with open(self.log) as text:
            return text.read()

    def ended(self, seconds, what):
        """Waits until it ends; its exit code."""
        wait(lambda: self.process.poll() is not None, seconds, "tarnwell to end on %s" % what)
        return self.process.returncode

    def registered(self):
        """It runs and the shell shows its snow actor."""
        from gnome import snow_state
        return self.process.poll() is None and has_owner(INSTANCE) and snow_state() is not None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.ended(10, "SIGTERM")


def run_tarnwell(*arguments):
    """Runs tarnwell to its end (20 s at most): (exit code, output)."""
    done = subprocess.run([os.environ["TARNWELL"], *arguments], env=environment(), stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=20)
    return done.returncode, done.stdout.decode()


class AreaShot:
    """A screenshot of a box of the stage only (quicker to take than the whole stage), its pixels
    placed as the whole stage's shot would hold them."""

    def __init__(self, box):
        self.x, self.y, w, h = box
        path = os.path.join(os.environ["TEST_SHOTS"], "area.png")
        reply = session.call_sync("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                  "org.gnome.Shell.Screenshot", "ScreenshotArea",
                                  GLib.Variant("(iiiibs)", (self.x, self.y, w, h, False, path)),
                                  GLib.VariantType("(bs)"), 0, 20000, None)
        if not reply.unpack()[0]:
            raise Failure("no screenshot of %s" % (box,))
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
        self.width, self.height = self.x + pixbuf.get_width(), self.y + pixbuf.get_height()
        self.stride, self.channels = pixbuf.get_rowstride(), pixbuf.get_n_channels()
        self.data = pixbuf.get_pixels()


def differ(shot, reference, box):
    """Pixels of the box (x, y, w, h) that differ between the two shots (the first may be an
    AreaShot holding the box)."""
    x, y, w, h = box
    x0, y0 = getattr(shot, "x", 0), getattr(shot, "y", 0)
    count = 0
    for yy in range(max(y, y0), min(y + h, shot.height)):
        a = (yy - y0) * shot.stride + (x - x0) * shot.channels
        r = yy * reference.stride + x * reference.channels
        row, ref = shot.data[a:a + w * shot.channels], reference.data[r:r + w * reference.channels]
        if row == ref:
            continue
        count += sum(1 for i in range(0, len(row), shot.channels) if row[i:i + 3] != ref[i:i + 3])
    return count


def no_banners():
    """Takes the shell's own notifications (unsafe mode, a privileged user) off the screen, so
    that no banner comes or goes between a shot and its reference."""
    shell("Main.messageTray.getSources().forEach(s => s.destroy()); true")
    wait(lambda: shell("Main.messageTray._banner === null && Main.messageTray._bannerBin.get_n_children() === 0"), 20,
         "no notification banner")


def bare_shot(name=None):
    """A shot of the desktop as it stands with the snow actor hidden for it: the reference the
    snow is counted against."""
    shell("(%s).visible = false; true" % SNOW_ACTOR)
    try:
        return Shot(name)
    finally:
        shell("(%s).visible = true; true" % SNOW_ACTOR)


def above(frame, rows=12):
    """The strip of rows right above a frame (x, y, w, h)."""
    x, y, w, _ = frame
    return (x, y - rows, w, rows)


def poll_shots(condition, seconds, what, name=None):
    """Screenshots until condition(shot) holds; the shot, kept in TEST_OUTPUT as NAME.png."""
    shot = wait(lambda: (lambda shot: condition(shot) and shot)(Shot()), seconds, what)
    if name:
        shutil.copy(shot.path, os.path.join(os.environ["TEST_OUTPUT"], name + ".png"))
    return shot



