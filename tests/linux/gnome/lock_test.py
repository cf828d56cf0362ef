"""The lock screen: the shell disables the extension (it lists no unlock-dialog mode), so
while locked there is no snow, no button and no bus name; unlocked, the extension comes
back, the program registers again, and its snow and its button return."""
from gnome import NAME, Program, Shot, has_owner, main, shell, snow_state, wait

PINK = (255, 100, 180)
BUTTON = "Main.panel.statusArea.tarnwell !== undefined"


def run():
    program = Program((300, 300, 80, 80), PINK, "/MenuBar")
    wait(lambda: program.shown(1), 20, "the program registered")
    wait(lambda: Shot().pixel(340, 340) == PINK, 20, "the program's snow")
    wait(lambda: shell(BUTTON), 20, "the program's button")

    shell("Main.screenShield.lock(false); true")
    wait(lambda: shell("Main.sessionMode.isLocked") and not has_owner(NAME), 20, "locked, and the name gone")
    wait(lambda: snow_state() is None and not shell(BUTTON), 20, "no snow and no button while locked")
    wait(lambda: Shot("locked").pixel(340, 340) != PINK, 20, "no snow on the lock screen")

    shell("Main.screenShield.deactivate(false); true")
    wait(lambda: not shell("Main.sessionMode.isLocked") and program.shown(2), 20,
         "unlocked, and the program registered again")
    wait(lambda: Shot().pixel(340, 340) == PINK, 20, "the snow back")
    wait(lambda: shell(BUTTON), 20, "the button back")
    program.kill()


main(run)
