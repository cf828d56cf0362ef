"""A notification service as a desktop's service file starts it (private_bus.sh): it notes
that it was started in the file it is given, then answers as a server would.
"""
import os
import sys

# A service the bus starts is told the bus's address this way.
os.environ["DBUS_SESSION_BUS_ADDRESS"] = os.environ.get("DBUS_STARTER_ADDRESS",
                                                        os.environ.get("DBUS_SESSION_BUS_ADDRESS", ""))
from desktop import NotificationServer  # noqa: E402
from gi.repository import GLib  # noqa: E402

open(sys.argv[1], "w").close()
server = NotificationServer()
loop = GLib.MainLoop()
server.bus.call_on_disconnection(lambda connection: loop.quit())
loop.run()
