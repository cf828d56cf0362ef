# A dock for the KWin tests: a 400x40 layer surface on the bottom edge (or, given "top", the
# top edge) whose namespace, "dock", KWin takes for a dock; it keeps windows off its rows.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GtkLayerShell", "0.1")
from gi.repository import Gtk, GtkLayerShell

window = Gtk.Window()
window.set_size_request(400, 40)
GtkLayerShell.init_for_window(window)
GtkLayerShell.set_namespace(window, "dock")
edge = GtkLayerShell.Edge.TOP if sys.argv[1:] == ["top"] else GtkLayerShell.Edge.BOTTOM
GtkLayerShell.set_anchor(window, edge, True)
GtkLayerShell.auto_exclusive_zone_enable(window)
window.show_all()
Gtk.main()
