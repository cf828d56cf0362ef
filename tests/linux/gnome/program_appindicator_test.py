"""tarnwell beside Ubuntu's AppIndicator extension: the tray icon shows there, and the
extension adds no button of its own, so there is one icon, not two."""
from gnome import Failure, Shot, log, main, shell, wait
from tarnwell import Tarnwell

KEYS = "Object.keys(Main.panel.statusArea)"


def run():
    before = set(shell(KEYS))
    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered: %s" % program.output())
    added = wait(lambda: set(shell(KEYS)) - before, 20, "the tray icon in the top bar")
    log("added to the top bar: %s" % sorted(added))
    if "tarnwell" in added or len(added) != 1:
        raise Failure("the top bar gained %s, not the one tray icon" % sorted(added))
    # Still one after the shell has painted a frame and answered the calls that were due.
    Shot("one-icon")
    if "tarnwell" in shell(KEYS):
        raise Failure("a button of the extension's beside the tray icon: %s" % shell(KEYS))
    program.stop()
    wait(lambda: set(shell(KEYS)) == before, 20, "the tray icon gone with the program")


main(run)
