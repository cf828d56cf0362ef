# A dock for the tests: a layer surface whose namespace, "dock", KWin takes for a dock; by
# default 400x40 on the bottom edge, or on EDGE (top or bottom), or EDGE WIDTH HEIGHT LAYER
# (the layer sway stacks it on; KWin keeps docks on a layer of its own). It keeps windows off
# its rows.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GtkLayerShell", "0.1")
from gi.repository import Gtk, GtkLayerShell

args = sys.argv[1:]
edge, width, height, layer = args if len(args) == 4 else (args[0] if args else "bottom", 400, 40, "top")
window = Gtk.Window()
window.set_size_request(int(width), int(height))
GtkLayerShell.init_for_window(window)
GtkLayerShell.set_namespace(window, "dock")
GtkLayerShell.set_layer(window, GtkLayerShell.Layer.TOP if layer == "top" else GtkLayerShell.Layer.BOTTOM)
GtkLayerShell.set_anchor(window, getattr(GtkLayerShell.Edge, edge.upper()), True)
GtkLayerShell.auto_exclusive_zone_enable(window)
window.show_all()
Gtk.main()
