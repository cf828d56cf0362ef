"""A GTK 3 window for the transient-UI tests: NAME, 600 x 400, drawn in one colour with no
frame or shadow of its own, holding a combo box at 40,320 (180 x 40). A press in its top-left
corner (within 200,200) opens a popup menu at 300,40; the combo box opens its list as GTK
does. Both stay open until "close" comes on standard input. It prints "ready" once shown,
"pointer" when the pointer first enters it, and "popup X Y W H" where each popup opens, in
the window's own coordinates, as the compositor placed it.
Usage: transient_window.py NAME RRGGBB
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk

# No shadows, margins or fades: a popup's surface is then exactly what it shows, opaque, and
# one shot of it is the same as the next.
STYLE = b"""
* { box-shadow: none; transition: none; animation: none; }
decoration { box-shadow: none; margin: 0; border-radius: 0; }
menu, .menu, .popup, .csd.popup decoration { box-shadow: none; margin: 0; border-radius: 0; }
#beneath { background: #%s; }
"""

name, colour = sys.argv[1], sys.argv[2]
provider = Gtk.CssProvider()
provider.load_from_data(STYLE.replace(b"%s", colour.encode()))
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), provider, Gtk.STYLE_PROVIDER_PRIORITY_USER)

window = Gtk.Window(title=name)
window.set_name("beneath")
window.set_decorated(False)
window.set_default_size(600, 400)
window.set_resizable(False)
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK | Gdk.EventMask.ENTER_NOTIFY_MASK)

place = Gtk.Fixed()
window.add(place)
combo = Gtk.ComboBoxText()
for label in ("Flurries", "Steady", "Storm", "Blizzard", "Thaw", "Frost"):
    combo.append_text(label)
combo.set_active(0)
combo.set_size_request(180, 40)
place.put(combo, 40, 320)

menu = Gtk.Menu()
for label in ("Shovel", "Sweep", "Salt the path", "Build a snowman", "Go inside"):
    menu.append(Gtk.MenuItem(label=label))
menu.show_all()
menu.attach_to_widget(window, None)


# Once the compositor has placed it (the signal's own rectangles do not reach Python).
def popped_up(popup, *placed):
    surface = popup.get_toplevel().get_window()
    _, x, y = surface.get_origin()
    _, left, top = window.get_window().get_origin()
    print("popup", x - left, y - top, surface.get_width(), surface.get_height(), flush=True)


menu.connect("popped-up", popped_up)
combo.get_popup_accessible().get_widget().connect("popped-up", popped_up)


def pressed(widget, event):
    if event.button == 1 and event.x < 200 and event.y < 200:
        at = Gdk.Rectangle()
        at.x, at.y, at.width, at.height = 300, 40, 1, 1
        menu.popup_at_rect(window.get_window(), at, Gdk.Gravity.NORTH_WEST, Gdk.Gravity.NORTH_WEST, event)
    return False


entered = False


def enter(widget, event):
    global entered
    if not entered:
        entered = True
        print("pointer", flush=True)
    return False


def command(source, condition):
    line = sys.stdin.readline()
    if not line:
        Gtk.main_quit()
        return False
    if line.strip() == "close":
        menu.popdown()
        combo.popdown()
    return True


def shown(widget, event):
    print("ready", flush=True)
    window.disconnect(shown_handler)
    return False


window.connect("button-press-event", pressed)
window.connect("enter-notify-event", enter)
window.connect("destroy", Gtk.main_quit)
shown_handler = window.connect("map-event", shown)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
window.show_all()
Gtk.main()
