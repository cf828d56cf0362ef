"""A GTK window for the GNOME tests: testwin.py TITLE RRGGBB [undecorated], filled with that
colour; prints "enter" when the pointer comes in and "press X Y" (window coordinates) for each
button press. Undecorated, it has no title bar, and no shadow with resize borders that take the
pointer a few pixels outside its frame."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

title, colour, flags = sys.argv[1], sys.argv[2], sys.argv[3:]
css = Gtk.CssProvider()
css.load_from_data(("window, window.background { background: #%s; }" % colour).encode())
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(),
                                         css, Gtk.STYLE_PROVIDER_PRIORITY_USER)
window = Gtk.Window(title=title)
window.set_default_size(400, 300)
window.set_decorated("undecorated" not in flags)
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK | Gdk.EventMask.ENTER_NOTIFY_MASK)


def pressed(widget, event):
    print("press %d %d" % (event.x, event.y), flush=True)
    return False


window.connect("button-press-event", pressed)
window.connect("enter-notify-event", lambda *_: print("enter", flush=True))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
