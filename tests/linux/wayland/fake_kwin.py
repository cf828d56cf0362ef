"""A stand-in for KWin's side of the session bus, for tarnwell's window source: it owns
org.kde.KWin, answers the scripting calls the program makes and prints each, and once the
script is started sends reports as the script would, or floods the program with them.

  fake_kwin.py flood SHAPE BYTES COUNT   reports of about BYTES each, COUNT of them always
                                         sent and not yet answered
  fake_kwin.py burst SHAPE BYTES COUNT   COUNT such reports at once, then nothing
  fake_kwin.py report                    one report, of an empty desktop

SHAPE: windows (made-up minimised windows) or empty (a list of empty objects, which cost the
most to read for their size).
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SCRIPTING = "org.kde.kwin.Scripting"
WINDOWS = "org.tarnwell.Windows"
OUTPUTS = [{"x": 0, "y": 0, "width": 1600, "height": 900}]


def report(shape, size):
    if shape == "empty":
        windows = [{}] * (size // 3)
    else:
        windows = [{"id": "{flood-%d}" % i, "pid": 1, "x": 10 + i % 1000, "y": 20, "width": 300, "height": 200,
                    "monitorTop": 0, "minimized": True, "desktops": ["1"], "stackingOrder": i, "dock": False,
                    "utility": False, "menu": False, "tooltip": False, "notification": False, "dialog": False}
                   for i in range(size // 280)]
    return json.dumps({"windows": windows, "active": "", "currentDesktop": "1", "outputs": OUTPUTS})


class Scripting(dbus.service.Object):
    def __init__(self, bus, on_start):
        super().__init__(bus, "/Scripting")
        self.on_start = on_start

    @dbus.service.method(SCRIPTING, in_signature="ss", out_signature="i")
    def loadScript(self, path, name):
        print("loadScript", name, flush=True)
        return 0

    @dbus.service.method(SCRIPTING, in_signature="s", out_signature="b")
    def unloadScript(self, name):
        print("unloadScript", name, flush=True)
        return True

    @dbus.service.method(SCRIPTING, in_signature="s", out_signature="b")
    def isScriptLoaded(self, name):
        return True

    @dbus.service.method(SCRIPTING, in_signature="", out_signature="")
    def start(self):
        print("start", flush=True)
        GLib.idle_add(self.on_start)


def main(argv):
    if argv == ["report"]:
        mode, shape, size, count = "burst", "empty", 0, 1
    elif len(argv) == 4 and argv[0] in ("flood", "burst") and argv[1] in ("windows", "empty"):
        mode, shape, size, count = argv[0], argv[1], int(argv[2]), int(argv[3])
    else:
        raise SystemExit(__doc__)
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    text = report(shape, size)
    sent = [0]
    windows = None

    def send():
        sent[0] += 1
        windows.Report(text, dbus_interface=WINDOWS, reply_handler=answered, error_handler=failed)

    def answered():
        if mode == "flood":
            send()

    def failed(error):
        print("report failed:", error.get_dbus_name(), flush=True)

    def start():
        # The program owns its name before it starts the script.
        nonlocal windows
        windows = bus.get_object(WINDOWS, "/Windows", introspect=False)
        print("%s of reports of %d bytes, %d of them" % (mode, len(text), count), flush=True)
        for _ in range(count):
            send()
        return False

    scripting = Scripting(bus, start)
    name = dbus.service.BusName("org.kde.KWin", bus)
    print("ready", flush=True)
    GLib.timeout_add(1000, lambda: print("sent", sent[0], flush=True) or True)
    GLib.MainLoop().run()
    del scripting, name


if __name__ == "__main__":
    main(sys.argv[1:])
