"""tarnwell's refusals on the real gnome-shell, each one line that says what to do, exit 1
and nothing left behind: another program shows its snow; the extension missing; installed
after the shell started; extensions turned off in the settings. And what it mends itself:
the extension disabled, which it enables, saying so. One per session: a second start ends
at once, --quit ends the running one."""
import os
import shutil
import subprocess

from gnome import NAME, UUID, Failure, StandIn, has_owner, log, main, snow_state, wait
from tarnwell import INSTANCE, Tarnwell, run_tarnwell


def refused(what, *said):
    """Runs tarnwell, which must end 1 with one line holding each of said, leaving nothing."""
    code, output = run_tarnwell()
    log("%s: exit %d, %r" % (what, code, output))
    if code != 1 or output.count("\n") != 1 or not all(s in output for s in said):
        raise Failure("%s: tarnwell exited %d saying %r, not one line with %s" % (what, code, output, said))
    if has_owner(INSTANCE):
        raise Failure("%s: the instance's name was left behind" % what)


def run():
    # Another program shows its snow: this one is refused and the other keeps the shell.
    other = StandIn()
    other.register()
    refused("another program registered", "Another program", other.name)
    if snow_state() is None:
        raise Failure("the other program lost its snow")
    other.close()
    wait(lambda: snow_state() is None, 20, "the other program's snow gone")

    # One per session.
    first = Tarnwell()
    wait(first.registered, 20, "tarnwell registered: %s" % first.output())
    code, output = run_tarnwell()
    if code != 0 or output or first.process.poll() is not None:
        raise Failure("a second start exited %d saying %r (the first %s)" % (code, output, first.process.poll()))
    code, output = run_tarnwell("--quit")
    if code != 0 or first.ended(10, "--quit") != 0:
        raise Failure("--quit: %d %r; the running one ended %s" % (code, output, first.process.returncode))
    wait(lambda: snow_state() is None, 20, "the snow gone with the program")
    code, output = run_tarnwell("--quit")
    if code != 1 or "no Tarnwell runs" not in output:
        raise Failure("--quit with none running: %d %r" % (code, output))

    # Disabled: enabled through the shell's extensions interface, and said so.
    subprocess.run(["gnome-extensions", "disable", UUID], check=True)
    wait(lambda: not has_owner(NAME), 20, "the extension's name gone")
    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered after enabling the extension: %s" % program.output())
    said = program.output()
    if "was disabled; enabled it" not in said or said.count("\n") != 1:
        raise Failure("enabling the extension was said as %r" % said)
    log("a disabled extension: %r" % said)
    program.stop()
    if program.process.returncode != 0:
        raise Failure("tarnwell ended %d on SIGTERM" % program.process.returncode)

    # Missing: the package or the zip named.
    # gnome-extensions uninstall finds no shell here (it asks for more of the session); the
    # shell's own call does the same.
    subprocess.run(["gdbus", "call", "--session", "-d", "org.gnome.Shell", "-o", "/org/gnome/Shell", "-m",
                    "org.gnome.Shell.Extensions.UninstallExtension", UUID], check=True, stdout=subprocess.DEVNULL)
    wait(lambda: not has_owner(NAME), 20, "the extension's name gone with the extension")
    refused("the extension missing", "is missing", "package tarnwell", "%s-gnome-43.shell-extension.zip" % UUID)

    # Installed while the shell ran: the shell reads its extensions at start.
    shutil.copytree(os.environ["EXTENSION"], os.path.join(os.environ["XDG_DATA_HOME"], "gnome-shell", "extensions", UUID))
    refused("the extension installed after the shell started", "installed after GNOME Shell started",
            "log out and back in once")

    # Extensions turned off by the user: this one neither runs nor is enabled behind the user's back.
    subprocess.run(["gsettings", "set", "org.gnome.shell", "disable-user-extensions", "true"], check=True)
    refused("extensions turned off", "disable-user-extensions", "gsettings set org.gnome.shell disable-user-extensions false")


main(run)
