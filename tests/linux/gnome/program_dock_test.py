"""tarnwell with Ubuntu's dock (dash-to-dock, kept shown along the bottom as Ubuntu keeps it):
snow settles on the dock's top edge, as on a taskbar, in shots held against ones without snow."""
import subprocess

from gnome import Window, log, main, shell, wait
from tarnwell import Tarnwell, above, bare_shot, differ, no_banners, poll_shots

DOCK = """Main.layoutManager._trackedActors.filter(t => t.affectsStruts && t.actor.visible &&
    t.actor !== Main.layoutManager.panelBox).map(({actor}) => {
        const [x, y] = actor.get_transformed_position(); const [w, h] = actor.get_transformed_size();
        return [x, y, w, h].map(Math.round); })"""


def run():
    no_banners()
    for key, value in (("dock-fixed", "true"), ("dock-position", "'BOTTOM'"), ("extend-height", "true")):
        subprocess.run(["gsettings", "set", "org.gnome.shell.extensions.dash-to-dock", key, value], check=True)
    # A window keeps the dock from showing nothing: dash-to-dock lays out its icons once one runs.
    window = Window("beside", (0x40, 0x40, 0x48))
    window.place(300, 200, 500, 300)
    dock = tuple(wait(lambda: [d for d in shell(DOCK) if d[2] >= 600 and d[1] > 450], 20,
                      "the dock along the bottom")[0])
    log("the dock: %s" % (dock,))
    program = Tarnwell()
    wait(program.registered, 20, "tarnwell registered: %s" % program.output())

    # Settled snow, not a plough or a flake passing: most of the row right above the edge.
    def snowed(shot):
        snowed.count = differ(shot, bare_shot(), above(dock, 1))
        return snowed.count >= dock[2] * 2 // 5
    poll_shots(snowed, 90, "snow along the dock's top edge", "dock")
    log("snow on the dock: %d of the %d pixels right above its edge" % (snowed.count, dock[2]))
    program.stop()
    window.close()


main(run)
