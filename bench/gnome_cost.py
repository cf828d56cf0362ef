"""What tarnwell on GNOME costs, inside the GNOME tests' headless gnome-shell (gnome-cost.sh
starts it): CPU seconds per second of tarnwell and of gnome-shell, presenting the areas that
changed (damage) and the whole canvas every frame (whole), one after the other on the same
shell, on an empty desktop and a busy one (seven windows in two shelves, the front row cutting
the back row's tops), and tarnwell's resident memory. Headless gnome-shell composites in
software and repaints the whole stage for any damage, so the shell is measured twice: with the
snow shown (the compositor's cost included) and, right after, with the snow actor hidden while
the frames still arrive and are uploaded (the extension's D-Bus, JavaScript and upload alone).
The frames per second are counted by a monitor of the bus. Prints one row per run."""
import os
import sys
import time

from gi.repository import GLib

from gnome import INTERFACE, SNOW_ACTOR, Window, connect, main, pump, shell, wait
from tarnwell import Tarnwell, no_banners

WARM, MEASURE, ROUNDS = (float(v) for v in sys.argv[1:4])
SIZE = os.environ.get("GNOME_MONITOR_SIZE", "1600x900")
WIDTH, HEIGHT = (int(v) for v in SIZE.split("x"))


def ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class FrameCounter:
    """Counts the Frame calls on the bus, as a monitor of it sees them."""

    def __init__(self):
        self.count = 0
        self.bus = connect()
        self.bus.add_filter(self.seen)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                           "BecomeMonitor", GLib.Variant("(asu)", (["type='method_call',interface='%s',member='Frame'"
                                                                    % INTERFACE], 0)), None, 0, 5000, None)

    # The calls a monitor sees are not its to answer: they go no further than the count.
    def seen(self, connection, message, incoming):
        if incoming and message.get_member() == "Frame":
            self.count += 1
            return None
        return message


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) / 1024
    return 0


def measure(desktop, mode):
    program = Tarnwell(*(["--present-whole"] if mode == "whole" else []))
    wait(program.registered, 30, "tarnwell registered")
    time.sleep(WARM)
    shell_pid, hz = int(os.environ["SHELL_PID"]), os.sysconf("SC_CLK_TCK")

    def window():
        frames = FRAMES.count
        p0, s0, t0 = ticks(program.process.pid), ticks(shell_pid), time.monotonic()
        while time.monotonic() < t0 + MEASURE:
            pump()
            time.sleep(0.05)
        p1, s1, t1 = ticks(program.process.pid), ticks(shell_pid), time.monotonic()
        pump()
        seconds = (t1 - t0) * hz
        return (p1 - p0) / seconds, (s1 - s0) / seconds, (FRAMES.count - frames) / (t1 - t0)
    own, shown, fps = window()
    shell("(%s).visible = false; true" % SNOW_ACTOR)
    _, hidden, _ = window()
    shell("(%s).visible = true; true" % SNOW_ACTOR)
    rss = rss_mb(program.process.pid)
    program.stop()
    print("%-10s %-6s %-7s %8.3f %8.3f %8.3f %6.1f %8.1f" % (SIZE, desktop, mode, own, shown, hidden, fps, rss),
          flush=True)


FRAMES = None


def run():
    global FRAMES
    FRAMES = FrameCounter()
    no_banners()
    print("%-10s %-6s %-7s %8s %8s %8s %6s %8s" % ("size", "desk", "mode", "tarnwell", "shell", "hidden", "fps",
                                                      "rss_mb"), flush=True)
    windows = []
    for desktop in ("empty", "busy"):
        if desktop == "busy":
            w, h = WIDTH, HEIGHT
            for i in range(3):
                windows.append(Window("back-%d" % i, (0x3f, 0x5f, 0x7f)))
                windows[-1].place(w * i // 3 + 10, h // 4, w // 3 - 20, h // 2)
            for i in range(4):
                windows.append(Window("front-%d" % i, (0x5f, 0x3f, 0x7f)))
                windows[-1].place(w * (2 * i + 1) // 9, h // 2, w // 6, h // 3)
        # The shell alone, with no program, for the baseline.
        shell_pid, hz = int(os.environ["SHELL_PID"]), os.sysconf("SC_CLK_TCK")
        s0, t0 = ticks(shell_pid), time.monotonic()
        time.sleep(MEASURE)
        alone = (ticks(shell_pid) - s0) / ((time.monotonic() - t0) * hz)
        print("%-10s %-6s %-7s %8s %8.3f %8s %6s %8s" % (SIZE, desktop, "none", "-", alone, "-", "-", "-"), flush=True)
        for _ in range(int(ROUNDS)):
            for mode in ("damage", "whole"):
                measure(desktop, mode)
    for window in windows:
        window.close()


main(run)
