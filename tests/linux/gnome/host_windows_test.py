"""GNOME Shell's windows as the program reads them, on two monitors: the records of real GTK
windows (the title bar in the frame, minimised, on another workspace, on the second monitor,
full screen in front), the top bar as a panel that carries no snow, and the same windows
written as a driver script give a byte-identical world in tarnwell-sim."""
import os
import subprocess

from gnome import Failure, Window, log, main, wait

SHOTS = os.environ["TEST_SHOTS"]


def scan(name):
    """The records as NAME.tarn, the world as NAME.dump, the driver's as NAME.sim (the same);
    the window lines by id, and whether the front window is full screen."""
    tarn, dump, sim = (os.path.join(SHOTS, name + ext) for ext in (".tarn", ".dump", ".sim"))
    done = subprocess.run([os.environ["WINDOWS_DUMP"], tarn, dump], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise Failure("the scan failed: %s" % done.stderr.decode())
    with open(sim, "w") as out:
        subprocess.run([os.environ["TARNWELL_SIM"], tarn], stdout=out, check=True)
    with open(dump) as a, open(sim) as b:
        if a.read() != b.read():
            raise Failure("the driver made another world of the windows in %s" % tarn)
    with open(tarn) as text:
        lines = [line.split() for line in text if line.startswith("window ")]
    with open(dump) as text:
        ledges = [line for line in text if line.startswith("ledge ")]
    return lines, ledges, done.stdout.decode().strip() == "fullscreen=1"


def line_at(lines, frame):
    """The window line whose rectangle is the frame (x, y, w, h)."""
    x, y, w, h = frame
    for line in lines:
        if line[3:7] == [str(x), str(y), str(x + w), str(y + h)]:
            return line
    raise Failure("no window line at %s in %s" % (frame, lines))


def has_ledge(ledges, line):
    return any(ledge.startswith("ledge window=%s " % line[1]) for ledge in ledges)


def run():
    plain = Window("plain", (0x30, 0x30, 0x30))
    plain.place(200, 150, 500, 300)
    hidden = Window("hidden", (0x40, 0x40, 0x40))
    hidden.place(300, 500, 420, 260)
    away = Window("away", (0x50, 0x50, 0x50))
    away.place(800, 400, 380, 240)
    second = Window("second", (0x60, 0x60, 0x60))
    second.place(1800, 200, 460, 280)
    hidden.do("w.minimize(); return true;")
    away.do("w.change_workspace_by_index(1, false); return true;")
    wait(lambda: hidden.do("return w.minimized;") and away.do("return w.get_workspace().index() === 1;"), 20,
         "the window minimised and the other sent away")

    lines, ledges, full = scan("desktop")
    log("%d windows, %d ledges: %s" % (len(lines), len(ledges), [" ".join(line) for line in lines]))
    if full:
        raise Failure("full screen without a full-screen window")
    bar = [line for line in lines if line[2] == "Shell_TrayWnd"]
    if not bar or bar[0][3:7] != ["0", "0", "1600", "32"] or "panel" not in bar[0] or has_ledge(ledges, bar[0]):
        raise Failure("the top bar is no panel in front without snow: %s" % bar)
    for window, flag in ((plain, None), (hidden, "minimised"), (away, "cloaked"), (second, None)):
        line = line_at(lines, window.frame())
        if flag and flag not in line:
            raise Failure("%s is not %s: %s" % (window.title, flag, line))
        if has_ledge(ledges, line) != (flag is None):
            raise Failure("%s %s a ledge" % (window.title, "has" if flag else "has no"))
    if "monitor=32" not in line_at(lines, plain.frame()) or "monitor=0" not in line_at(lines, second.frame()):
        raise Failure("the monitors' work-area tops: %s" % lines)
    if lines.index(bar[0]) != 0:
        raise Failure("the top bar is not in front: %s" % lines)

    full_window = Window("full", (0x70, 0x70, 0x70))
    full_window.do("w.make_fullscreen(); return true;")
    wait(lambda: full_window.frame() == (0, 0, 1600, 900), 20, "the window full screen")
    lines, ledges, full = scan("fullscreen")
    if not full:
        raise Failure("the full-screen window in front is not seen as such")
    if any(line[2] == "Shell_TrayWnd" for line in lines):
        raise Failure("the top bar is reported over a full-screen window: %s" % lines)
    for window in (plain, hidden, away, second, full_window):
        window.close()


main(run)
