"""Stands in for the display manager on the tests' system bus: the shell offers a lock
screen only where org.gnome.DisplayManager answers its version."""
import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

MANAGER = "org.gnome.DisplayManager.Manager"


class Manager(dbus.service.Object):
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == MANAGER and name == "Version":
            return dbus.String("43.0")
        raise dbus.exceptions.DBusException("no property %s.%s" % (interface, name),
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(MANAGER, in_signature="a{sv}", out_signature="")
    def RegisterSession(self, details):
        pass


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SystemBus()
name = dbus.service.BusName("org.gnome.DisplayManager", bus)
Manager(bus, "/org/gnome/DisplayManager/Manager")
GLib.MainLoop().run()
