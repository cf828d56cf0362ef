# A GTK 3 window with a combo box whose list it holds open, for the KWin tests: the list is
# a Wayland popup (KWin: popupWindow, transient, no window type).
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk

window = Gtk.Window(title="combo")
window.set_default_size(300, 200)
combo = Gtk.ComboBoxText()
for i in range(8):
    combo.append_text(f"choice {i}")
combo.set_active(0)
window.add(combo)
window.show_all()


# Once the window is up; GTK warns that no click opened it, and opens it anyway.
def open_list():
    combo.popup()
    return False


GLib.timeout_add(1000, open_list)
Gtk.main()
