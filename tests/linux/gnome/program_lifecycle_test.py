"""tarnwell's life on the real gnome-shell (and a report from a client that is not the
extension, which it ignores): each quit signal ends it with 0 and takes the
snow; killed, its snow actor goes (how soon is logged); the extension disabled, it waits quietly
(no exit, next to no CPU) and registers again when the extension is enabled; locked, no
snow and no button; unlocked, both back."""
import os
import signal
import subprocess
import time

from gi.repository import GLib

from gnome import INTERFACE, NAME, PATH, SNOW_ACTOR, UUID, Failure, connect, has_owner, log, main, session, shell, \
    snow_state, wait
from tarnwell import INSTANCE, Tarnwell

BUTTON = "Main.panel.statusArea.tarnwell !== undefined"


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def started():
    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered: %s" % program.output())
    return program


def forged_report():
    """A Changed signal sent to the program by a client that is not the extension, telling of
    a 1x1 stage: the program must not take it (it would pass the shell a 1x1 canvas)."""
    program = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                "GetNameOwner", GLib.Variant("(s)", (INSTANCE,)), None, 0, 5000, None).unpack()[0]
    forger = connect()
    forger.emit_signal(program, PATH, INTERFACE, "Changed", GLib.Variant(
        "((iiia(iiiiiiii)a(siiii))a(tiiiibibuii))", ((1, 1, 0, [(0, 0, 1, 1, 0, 0, 1, 1)], []), [])))
    # Answered after the signal, in the order they came: the program has read it by then.
    forger.call_sync(program, "/MenuBar", "com.canonical.dbusmenu", "GetLayout", GLib.Variant("(iias)", (0, 0, [])),
                     None, 0, 5000, None)
    forger.close_sync(None)
    width = shell("(%s).width" % SNOW_ACTOR)
    if width != 1600:
        raise Failure("a report from another client was taken: the snow is %s wide" % width)


def run():
    for name in ("SIGTERM", "SIGINT", "SIGHUP"):
        program = started()
        program.process.send_signal(getattr(signal, name))
        code = program.ended(10, name)
        if code != 0:
            raise Failure("tarnwell exited %d on %s: %s" % (code, name, program.output()))
        wait(lambda: snow_state() is None, 20, "the snow gone after %s" % name)

    program = started()
    program.process.kill()
    killed = time.monotonic()
    wait(lambda: snow_state() is None, 20, "the snow gone with the killed program")
    log("the snow actor went %.0f ms after the kill (the test's poll included)" % ((time.monotonic() - killed) * 1000))
    program.process.wait()

    program = started()
    forged_report()
    wait(lambda: shell(BUTTON), 20, "the program's button in the top bar")
    subprocess.run(["gnome-extensions", "disable", UUID], check=True)
    wait(lambda: not has_owner(NAME) and snow_state() is None, 20, "the extension gone")
    # Waiting for it costs nothing: measured over as long as the extension stays away.
    cpu, since = cpu_seconds(program.process.pid), time.monotonic()
    time.sleep(2)
    spent, waited = cpu_seconds(program.process.pid) - cpu, time.monotonic() - since
    log("while the extension was away tarnwell used %.2f s of CPU in %.1f s" % (spent, waited))
    if program.process.poll() is not None:
        raise Failure("tarnwell ended when the extension went: %s" % program.output())
    if spent > 0.1 * waited:
        raise Failure("tarnwell spins while the extension is away: %.2f s of CPU in %.1f s" % (spent, waited))
    subprocess.run(["gnome-extensions", "enable", UUID], check=True)
    wait(program.registered, 20, "tarnwell registered again with the extension back")
    wait(lambda: shell(BUTTON), 20, "the button back with the extension")

    shell("Main.screenShield.lock(false); true")
    wait(lambda: shell("Main.sessionMode.isLocked") and snow_state() is None and not shell(BUTTON), 20,
         "locked: no snow and no button")
    if program.process.poll() is not None:
        raise Failure("tarnwell ended at the lock: %s" % program.output())
    shell("Main.screenShield.deactivate(false); true")
    wait(lambda: not shell("Main.sessionMode.isLocked") and program.registered() and shell(BUTTON), 20,
         "unlocked: the snow and the button back")
    program.stop()
    if program.process.returncode != 0 or program.output():
        raise Failure("tarnwell ended %d saying %r" % (program.process.returncode, program.output()))


main(run)
