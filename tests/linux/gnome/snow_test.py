"""The snow on the real gnome-shell, over two monitors: the stand-in's pixels show where it
drew them, in their exact colours, over a window and on the second monitor; a frame
uploads the areas it names and no others, and the whole canvas when its areas cost more; a click
on a snow pixel reaches the window beneath; a menu and a notification stay above the
snow; the overview hides it."""
from gnome import STAGE, Failure, Pointer, Shot, SNOW_ACTOR, StandIn, Window, argb, banner_box, box, log, main, \
    shell, snow_state, wait

WINDOW = (0x20, 0x60, 0xa0)
AREA_PRICE = 12000  # what the extension counts an area as, in pixels
RED, BLUE, GREEN, YELLOW, MAGENTA = (255, 0, 0), (0, 0, 255), (0, 255, 0), (255, 255, 0), (200, 30, 200)


def shows(points, what):
    """Polls screenshots until each (x, y): colour holds; the last shot."""
    def check():
        shot = Shot()
        wrong = {p: shot.pixel(*p) for p, colour in points.items() if shot.pixel(*p) != colour}
        check.wrong = wrong
        return shot if not wrong else None
    try:
        return wait(check, 20, what)
    except Failure:
        raise Failure("%s: these points are %s, not %s" % (what, check.wrong, {p: points[p] for p in check.wrong}))


def inside(box, inset):
    x, y, w, h = box
    return x + inset, y + inset, w - 2 * inset, h - 2 * inset


def run():
    beneath = Window("beneath", WINDOW)
    beneath.place(300, 200, 600, 400)
    program = StandIn()
    program.register()
    program.set_canvas()

    # Opaque blocks over the window and on the second monitor; the rest of the canvas clear.
    program.fill(400, 300, 100, 60, argb(RED))
    program.fill(2000, 400, 80, 80, argb(BLUE))
    program.whole()
    shows({(450, 330): RED, (2040, 440): BLUE, (350, 500): WINDOW, (399, 330): WINDOW, (500, 330): WINDOW},
          "the first frame")
    order = shell("(c => c.indexOf(%s) - c.indexOf(Main.layoutManager.panelBox))"
                  "(Main.layoutManager.uiGroup.get_children())" % SNOW_ACTOR)
    if order != 1:
        raise Failure("the snow is %d places above the panel box, not directly above it" % order)
    if shell("%s.reactive" % SNOW_ACTOR):
        raise Failure("the snow actor takes events")

    # Only the named area is uploaded: yellow written beside it stays unseen...
    program.fill(600, 300, 40, 40, argb(GREEN))
    program.fill(700, 300, 40, 40, argb(YELLOW))
    program.frame((600, 300, 40, 40))
    shows({(620, 320): GREEN, (450, 330): RED}, "a frame of one area")
    if Shot().pixel(720, 320) != WINDOW:
        raise Failure("an area the frame did not name was uploaded")
    # ...until a frame of more areas than pay for themselves, which uploads the whole canvas.
    many = -(-STAGE[0] * STAGE[1] // AREA_PRICE)  # the fewest areas that cost the whole canvas
    program.frame(*[(x % STAGE[0], 850, 1, 1) for x in range(many - 1)])
    if Shot().pixel(720, 320) != WINDOW:
        raise Failure("a frame of %d areas uploaded the whole canvas" % (many - 1))
    program.frame(*[(x % STAGE[0], 850, 1, 1) for x in range(many)])
    shows({(720, 320): YELLOW, (620, 320): GREEN}, "a frame of %d areas" % many)

    # A click on snow reaches the window beneath.
    Pointer().click(450, 330, ready=lambda: beneath.said("enter"))
    wait(lambda: beneath.said("press"), 20, "the window to get the click on the snow")
    log("a click on the snow reached the window: %s" % beneath.lines[-1])

    # Snow all over the first monitor below the top bar: a menu and a notification above it.
    program.fill(0, 32, 1600, 868, argb(MAGENTA))
    program.frame((0, 32, 1600, 868))
    shows({(800, 450): MAGENTA}, "snow over the first monitor")
    shell("Main.panel.statusArea.dateMenu.menu.open(false); true")
    wait(lambda: shell("Main.panel.statusArea.dateMenu.menu.isOpen"), 20, "the date menu open")
    menu = box("Main.panel.statusArea.dateMenu.menu.box")
    log("the date menu's box: %s" % (menu,))
    covered = wait(lambda: (lambda shot: shot.count_colour(MAGENTA, *inside(menu, 12)) == 0 and shot)(Shot("menu")),
                   20, "the menu above the snow")
    if covered.count_colour(MAGENTA, menu[0], menu[1] + menu[3] + 10, menu[2], 20) == 0:
        raise Failure("no snow below the menu")
    shell("Main.panel.statusArea.dateMenu.menu.close(false); true")
    wait(lambda: Shot().count_colour(MAGENTA, *inside(menu, 12)) > 0, 20, "the snow where the menu was")

    shell("Main.notify('Tarnwell test', 'A notification above the snow'); true")
    banner = banner_box()
    log("the banner: %s" % (banner,))
    wait(lambda: Shot("notification").count_colour(MAGENTA, *inside(banner, 16)) == 0, 20,
         "the notification above the snow")

    # The overview hides the snow; leaving it shows the snow again.
    shell("Main.overview.show(); true")
    wait(lambda: snow_state() is False, 20, "the snow hidden in the overview")
    wait(lambda: Shot("overview").count_colour(MAGENTA, 700, 400, 20, 20) == 0, 20, "no snow in the overview's shot")
    shell("Main.overview.hide(); true")
    wait(lambda: snow_state() is True, 20, "the snow back after the overview")
    shows({(800, 450): MAGENTA, (2040, 440): BLUE}, "the snow after the overview")
    beneath.close()


main(run)
