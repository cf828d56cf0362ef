"""What tarnwell on GNOME costs, inside the GNOME tests' headless gnome-shell (gnome-cost.sh
starts it): presenting the areas a frame drew (damage) and the whole canvas every frame
(whole), one after the other on the same shell, on an empty desktop and a busy one (seven
windows in two shelves, the front row cutting the back row's tops). Per run: tarnwell's CPU
and resident memory; gnome-shell's CPU, all of it and its main thread's; and the extension's
Frame handler on that thread, timed inside the shell. Headless gnome-shell composites in
software and repaints the whole stage for any damage, and a texture may take its pixels only
when it is painted, so the main thread is also measured repainting alone ("repaint": a
stand-in program sending one pixel a frame at 30 frames a second): what a run's main thread
spends above that is the extension's part, wherever the upload lands. The frames a second
and the areas a frame are counted by a monitor of the bus. Prints one row per run."""
import os
import struct
import sys
import time

from gi.repository import GLib

from gnome import INTERFACE, SNOW_ACTOR, StandIn, Window, connect, main, pump, shell, wait
from tarnwell import Tarnwell, no_banners

WARM, MEASURE, ROUNDS = (float(v) for v in sys.argv[1:4])
SIZE = os.environ.get("GNOME_MONITOR_SIZE", "1600x900")
WIDTH, HEIGHT = (int(v) for v in SIZE.split("x"))


def ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def cpu_seconds(pid, threads=None):
    """The CPU time of the process's threads (or of those named), to the nanosecond (the ticks of
    stat are 10 ms)."""
    total = 0
    for task in threads or os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


class Meter:
    """CPU per second over a window: the program's (pid, if any), the shell's, the shell's main
    thread's, and its Frame handler's per call."""

    def __init__(self, pid=None):
        self.pid, self.shell = pid, int(os.environ["SHELL_PID"])
        self.hz = os.sysconf("SC_CLK_TCK")

    def read(self):
        return (cpu_seconds(self.pid) if self.pid else 0, ticks(self.shell) / self.hz,
                cpu_seconds(self.shell, [str(self.shell)]), handled(), FRAMES.count, FRAMES.areas, FRAMES.pixels,
                time.monotonic())

    def measure(self, seconds, work=None):
        """(program, shell, main thread) in cores, handler CPU and wall ms a call, frames a
        second, areas a frame."""
        before = self.read()
        while time.monotonic() < before[-1] + seconds:
            (work or (lambda: time.sleep(0.05)))()
            pump()
        after = self.read()
        pump()
        elapsed = after[-1] - before[-1]
        own, whole, main_thread = ((after[i] - before[i]) / elapsed for i in range(3))
        cpu, wall, calls, paints = (a - b for a, b in zip(after[3], before[3]))
        frames = max(after[4] - before[4], 1)
        return (own, whole, main_thread, cpu / max(calls, 1) / 1000, wall / max(calls, 1) / 1000,
                (after[4] - before[4]) / elapsed, paints / elapsed, (after[5] - before[5]) / frames,
                (after[6] - before[6]) / frames / (WIDTH * HEIGHT))


class FrameCounter:
    """Counts the Frame calls on the bus, as a monitor of it sees them."""

    def __init__(self):
        self.count = 0
        self.areas = 0
        self.pixels = 0
        self.bus = connect()
        self.bus.add_filter(self.seen)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                           "BecomeMonitor", GLib.Variant("(asu)", (["type='method_call',interface='%s',member='Frame'"
                                                                    % INTERFACE], 0)), None, 0, 5000, None)

    # The calls a monitor sees are not its to answer: they go no further than the count.
    def seen(self, connection, message, incoming):
        if incoming and message.get_member() == "Frame":
            self.count += 1
            quads = struct.unpack("<%di" % (message.get_body().get_child_value(0).n_children() // 4),
                                  message.get_body().get_child_value(0).get_data_as_bytes().get_data())
            self.areas += len(quads) // 4
            self.pixels += sum(quads[i + 2] * quads[i + 3] for i in range(0, len(quads), 4))
            return None
        return message


# The time the shell's main thread spends in the extension's handler of each Frame call, from
# its first look at the caller to its answer (the areas read and checked, the uploads, the
# redraws queued), as CPU time (the thread's own clock, from schedstat) and as time passed
# (which also counts waits: a texture the renderer still reads from is waited for). Timed from
# outside the extension, by wrapping the invocation's methods.
TIMER = """(() => {
    const {Gio, GLib} = imports.gi;
    if (!globalThis.tarnwellFrameTimer) {
        const timer = globalThis.tarnwellFrameTimer = {cpu: 0, wall: 0, calls: 0, paints: 0, started: null};
        global.stage.connect('after-paint', () => timer.paints++);
        const cpu = () => Number(new TextDecoder().decode(GLib.file_get_contents('/proc/thread-self/schedstat')[1])
            .split(' ')[0]) / 1000;
        const proto = Gio.DBusMethodInvocation.prototype;
        const isFrame = invocation => invocation.get_method_name() === 'Frame' &&
            invocation.get_interface_name() === '%s';
        const getSender = proto.get_sender;
        proto.get_sender = function () {
            if (timer.started === null && isFrame(this))
                timer.started = [cpu(), GLib.get_monotonic_time()];
            return getSender.call(this);
        };
        for (const name of ['return_value', 'return_dbus_error']) {
            const answer = proto[name];
            proto[name] = function (...args) {
                if (timer.started !== null && isFrame(this)) {
                    timer.cpu += cpu() - timer.started[0];
                    timer.wall += GLib.get_monotonic_time() - timer.started[1];
                    timer.calls += 1;
                    timer.started = null;
                }
                return answer.apply(this, args);
            };
        }
    }
    const timer = globalThis.tarnwellFrameTimer;
    return [timer.cpu, timer.wall, timer.calls, timer.paints];
})()""" % INTERFACE


def handled():
    """Microseconds of CPU and passed in the extension's Frame handler so far, the calls, and the
    stage's paints."""
    return shell(TIMER)


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) / 1024
    return 0


ROW = "%-10s %-6s %-7s %8s %8s %8s %8s %8s %6s %6s %7s %7s %8s"
FIGURES = "%-10s %-6s %-7s %8.3f %8.3f %8.3f %8.3f %8.3f %6.1f %6.1f %7.1f %7.3f %8s"


def measure(desktop, mode):
    program = Tarnwell(*(["--present-whole"] if mode == "whole" else []))
    wait(program.registered, 30, "tarnwell registered")
    time.sleep(WARM)
    figures = Meter(program.process.pid).measure(MEASURE)
    rss = rss_mb(program.process.pid)
    program.stop()
    print(FIGURES % ((SIZE, desktop, mode) + figures + ("%.1f" % rss,)), flush=True)


def repaint(desktop):
    """The shell repainting 30 times a second with next to nothing uploaded."""
    stand_in = StandIn()
    stand_in.register()
    stand_in.set_canvas(0, 0, WIDTH, HEIGHT)
    stand_in.whole()
    due = [None]

    def frame():
        due[0] = (due[0] or time.monotonic()) + 1 / 30
        time.sleep(max(0.0, due[0] - time.monotonic()))
        stand_in.frame((0, 0, 1, 1))
    time.sleep(WARM / 2)
    figures = Meter().measure(MEASURE, frame)
    stand_in.bus.close_sync(None)
    wait(lambda: shell("%s === null" % SNOW_ACTOR), 20, "the stand-in's snow gone")
    print(FIGURES % ((SIZE, desktop, "repaint", float("nan")) + figures[1:] + ("-",)), flush=True)


FRAMES = None


def run():
    global FRAMES
    FRAMES = FrameCounter()
    no_banners()
    print(ROW % ("size", "desk", "mode", "tarnwell", "shell", "main", "cpu_ms", "wall_ms", "fps", "paints", "areas",
                 "pixels", "rss_mb"), flush=True)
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
        for _ in range(int(ROUNDS)):
            repaint(desktop)
            for mode in ("damage", "whole"):
                measure(desktop, mode)
    for window in windows:
        window.close()


main(run)
