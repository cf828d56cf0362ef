"""What the GNOME tests share, inside harness.sh's headless gnome-shell: running JavaScript
in the shell, screenshots and their pixels, GTK test windows, a stand-in for the program
(registers, passes a memfd canvas, draws into it, sends frames, keeps the window reports)
and the polling everything waits with.
"""
import fcntl
import json
import mmap
import os
import struct
import subprocess
import sys
import time

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

from desktop import Failure, log, pump, wait  # noqa: E402,F401 (the tests take them from here)

NAME = "org.tarnwell.Shell"
PATH = "/org/tarnwell/Shell"
INTERFACE = "org.tarnwell.Shell1"
UUID = "tarnwell@tarnwell.example"
HERE = os.path.dirname(os.path.abspath(__file__))
STAGE = (int(os.environ.get("GNOME_MONITORS", "1")) * 1600, 900)


def connect():
    """A connection of its own to the session bus: closing it drops its names."""
    return Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


session = connect()


def shell(code):
    """Runs JavaScript in the shell (org.gnome.Shell.Eval); its value, through JSON."""
    reply = session.call_sync("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                              GLib.Variant("(s)", (code,)), GLib.VariantType("(bs)"), 0, 20000, None)
    ok, text = reply.unpack()
    if not ok:
        raise Failure("the shell could not run %r: %s" % (code, text))
    return json.loads(text) if text else None


def has_owner(name):
    reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, 5000, None)
    return reply.unpack()[0]


# The snow actor, as JavaScript: null while there is none.
SNOW_ACTOR = "Main.layoutManager.uiGroup.get_children().find(a => a.name === 'tarnwell-snow') ?? null"


def snow_state():
    """None without a snow actor, else whether it is visible."""
    return shell("(a => a === null ? null : a.visible)(%s)" % SNOW_ACTOR)


def box(actor):
    """An actor's box on the stage once it is laid out there: (x, y, w, h)."""
    def laid_out():
        b = shell("(a => { const [x, y] = a.get_transformed_position(); const [w, h] = a.get_transformed_size();"
                  " return [x, y, w, h].map(Math.round); })(%s)" % actor)
        return None not in b and b[2] > 0 and b[3] > 0 and tuple(b)
    return wait(laid_out, 20, "%s laid out" % actor)


def banner_box():
    """The notification banner's box once it has slid into place (it comes in from above the
    stage)."""
    def in_place():
        first = box("Main.messageTray._bannerBin")
        time.sleep(0.3)
        return first[1] >= 0 and box("Main.messageTray._bannerBin") == first and first
    return wait(in_place, 20, "the banner in place")


class Shot:
    """A screenshot of the whole stage, its pixels as (r, g, b)."""
    count = 0

    def __init__(self, name=None):
        Shot.count += 1
        self.path = os.path.join(os.environ["TEST_SHOTS"], "%s.png" % (name or "shot-%d" % Shot.count))
        reply = session.call_sync("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                  "org.gnome.Shell.Screenshot", "Screenshot",
                                  GLib.Variant("(bbs)", (False, False, self.path)), GLib.VariantType("(bs)"),
                                  0, 20000, None)
        if not reply.unpack()[0]:
            raise Failure("no screenshot")
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(self.path)
        self.width, self.height = pixbuf.get_width(), pixbuf.get_height()
        self.stride, self.channels = pixbuf.get_rowstride(), pixbuf.get_n_channels()
        self.data = pixbuf.get_pixels()

    def pixel(self, x, y):
        at = y * self.stride + x * self.channels
        return tuple(self.data[at:at + 3])

    def count_colour(self, colour, x, y, w, h):
        """How many pixels of the box are exactly colour."""
        return sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if self.pixel(xx, yy) == colour)


class Window:
    """A GTK test window (testwin.py) of one colour, which prints the clicks it gets."""

    def __init__(self, title, colour, decorated=True):
        self.title = title
        self.process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", sys.executable,
                                         os.path.join(HERE, "testwin.py"), title, "%02x%02x%02x" % colour] +
                                        ([] if decorated else ["undecorated"]),
                                        stdout=subprocess.PIPE)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.lines = []
        # Mapped, and drawn once at its own size: placed before that, a window takes the size
        # it asked for instead.
        wait(lambda: self.do("return w !== null && w.get_compositor_private() !== null && w.get_compositor_private()"
                             ".mapped && w.get_frame_rect().width > 0;"), 30, "the window %s" % title)

    @property
    def js(self):
        """The window's Meta.Window, as JavaScript."""
        return "(global.display.list_all_windows().find(w => w.get_title() === %s) ?? null)" % json.dumps(self.title)

    def do(self, code):
        """Runs code on the window, which is `w` in it."""
        return shell("(w => { %s })(%s)" % (code, self.js))

    def frame(self):
        return tuple(self.do("const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height];"))

    def place(self, x, y, w, h):
        """Moves and sizes the frame, and waits until the window has drawn at that size."""
        self.do("w.move_resize_frame(true, %d, %d, %d, %d);" % (x, y, w, h))
        try:
            wait(lambda: self.frame() == (x, y, w, h), 20, "%s at %d,%d %dx%d" % (self.title, x, y, w, h))
        except Failure as failure:
            raise Failure("%s; it is at %s" % (failure, self.frame()))

    def said(self, text, since=0):
        """Whether a line from the since-th on starts with text."""
        try:
            self.lines += os.read(self.process.stdout.fileno(), 65536).decode().splitlines()
        except BlockingIOError:
            pass
        return any(line.startswith(text) for line in self.lines[since:])

    def close(self):
        self.process.kill()
        self.process.wait()


class Pointer:
    """A virtual pointer in the shell: its clicks go where a user's would."""

    def __init__(self):
        shell("const {Clutter} = imports.gi; globalThis.tarnwellTestPointer = Clutter.get_default_backend()"
              ".get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE); true")

    @staticmethod
    def move(x, y, ready=lambda: True):
        """Moves there, and waits until the shell has the pointer there and ready() holds."""
        shell("const {GLib} = imports.gi; globalThis.tarnwellTestPointer.notify_absolute_motion("
              "GLib.get_monotonic_time(), %d, %d); true" % (x, y))
        wait(lambda: shell("global.get_pointer().slice(0, 2)") == [x, y] and ready(), 10,
             "the pointer at %d,%d, and there" % (x, y))

    @staticmethod
    def click(x, y, ready, pressed=None):
        """Moves there, and once ready() says that what lies beneath has the pointer too,
        clicks: a press that came with the move would go to what the pointer had been over.
        With pressed(), the release waits until it is true."""
        Pointer.move(x, y, ready)
        for state, then in (("PRESSED", pressed), ("RELEASED", None)):
            shell("const {Clutter, GLib} = imports.gi; globalThis.tarnwellTestPointer.notify_button("
                  "GLib.get_monotonic_time(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.%s); true" % state)
            if then is not None:
                wait(then, 10, "the press taken")


def argb(colour, alpha=255):
    """A canvas word (premultiplied 0xAARRGGBB) of an opaque (r, g, b)."""
    r, g, b = colour
    return alpha << 24 | r << 16 | g << 8 | b


class StandIn:
    """The program's stand-in, on a connection of its own."""

    def __init__(self, menu="/"):
        self.bus = connect()
        self.name = self.bus.get_unique_name()
        self.menu = menu
        self.reports = []  # (layout, windows) of each Changed, as unpacked
        self.memory = None
        self.bus.signal_subscribe(NAME, INTERFACE, "Changed", PATH, None, 0,
                                  lambda c, s, p, i, n, parameters: self.reports.append(parameters.unpack()))

    def call(self, method, signature=None, args=(), fds=None, parameters=None):
        """The method's answer, unpacked; a GLib.Error if refused."""
        # The list owns the descriptors it is made from.
        fd_list = Gio.UnixFDList.new_from_array([os.dup(fd) for fd in fds]) if fds else None
        if signature:
            parameters = GLib.Variant(signature, args)
        reply, _ = self.bus.call_with_unix_fd_list_sync(NAME, PATH, INTERFACE, method, parameters, None, 0, 20000,
                                                        fd_list, None)
        return reply.unpack()

    def register(self):
        """The desktop as the shell first tells it: (layout, windows)."""
        return self.call("Register", "(o)", (self.menu,))

    def set_canvas(self, x=0, y=0, width=STAGE[0], height=STAGE[1], stride=None, size=None, seal=True):
        """A new memfd canvas, sealed as the interface asks unless told otherwise."""
        stride = stride or width * 4
        size = stride * height if size is None else size
        fd = os.memfd_create("tarnwell-canvas", os.MFD_CLOEXEC | os.MFD_ALLOW_SEALING)
        os.ftruncate(fd, size)
        if seal:
            fcntl.fcntl(fd, fcntl.F_ADD_SEALS, fcntl.F_SEAL_SHRINK | fcntl.F_SEAL_GROW | fcntl.F_SEAL_SEAL)
        memory = mmap.mmap(fd, size) if size else None
        try:
            self.call("SetCanvas", "(hiiiii)", (0, x, y, width, height, stride), [fd])
        finally:
            os.close(fd)
        self.memory, self.width, self.stride = memory, width, stride

    def fill(self, x, y, w, h, word):
        """Writes one canvas word into a box of the canvas."""
        row = struct.pack("<I", word) * w
        for yy in range(y, y + h):
            at = yy * self.stride + x * 4
            self.memory[at:at + len(row)] = row

    def frame(self, *areas):
        """Sends the areas (x, y, w, h) that changed; returns once the shell has them."""
        # From bytes at once: PyGObject builds an ay of a bytes object byte by byte.
        packed = GLib.Bytes.new(b"".join(struct.pack("<iiii", *a) for a in areas))
        return self.call("Frame", parameters=GLib.Variant.new_tuple(
            GLib.Variant.new_from_bytes(GLib.VariantType("ay"), packed, True)))

    def whole(self):
        return self.frame((0, 0, self.width, len(self.memory) // self.stride))

    def last_layout(self):
        pump()
        return self.reports[-1][0] if self.reports else None

    def last_windows(self):
        pump()
        return self.reports[-1][1] if self.reports else None

    def close(self):
        self.bus.close_sync(None)


def error_name(error):
    """The D-Bus error name of a refused call."""
    return Gio.DBusError.get_remote_error(error)


def refused(call, name, what):
    """Runs call, which must be refused with that D-Bus error; returns the message."""
    try:
        call()
    except GLib.Error as error:
        if error_name(error) != name:
            raise Failure("%s: refused with %s (%s), not %s" % (what, error_name(error), error.message, name))
        return error.message
    raise Failure("%s: not refused" % what)


def main(run):
    """Runs the test function; 0 on success, 1 with the reason otherwise."""
    try:
        shell("Main.overview.hide(); true")
        run()
    except (Failure, GLib.Error) as failure:
        log("FAIL: %s" % failure)
        sys.exit(1)
    log("PASS")


MENU_XML = """<node><interface name="com.canonical.dbusmenu">
  <method name="GetLayout"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/>
    <arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/></method>
  <method name="Event"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/>
    <arg type="u" direction="in"/></method>
  <method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
  <signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
  <signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})"/><arg type="a(ias)"/></signal>
</interface></node>"""


def properties(**values):
    """An a{sv} of dbusmenu properties, from keyword arguments (toggle_type: toggle-type)."""
    return {name.replace("_", "-"): GLib.Variant("i" if isinstance(v, int) and not isinstance(v, bool) else
                                                 "b" if isinstance(v, bool) else "s", v)
            for name, v in values.items()}


class DbusMenu:
    """A com.canonical.dbusmenu object of flat rows [(id, properties)], as a tray menu serves
    it; keeps the clicks it gets and counts the times it is about to show."""

    def __init__(self, bus, rows, path="/MenuBar"):
        self.bus, self.path, self.rows = bus, path, rows
        self.clicks, self.opened, self.revision = [], 0, 1
        bus.register_object(path, Gio.DBusNodeInfo.new_for_xml(MENU_XML).interfaces[0], self._call, None, None)

    def _call(self, bus, sender, path, interface, method, parameters, invocation):
        if method == "GetLayout":
            children = [GLib.Variant("(ia{sv}av)", (row, props, [])) for row, props in self.rows]
            invocation.return_value(GLib.Variant("(u(ia{sv}av))", (
                self.revision, (0, properties(children_display="submenu"), children))))
        elif method == "Event":
            row, kind, _, _ = parameters.unpack()
            if kind == "clicked":
                self.clicks.append(row)
            invocation.return_value(None)
        else:
            self.opened += 1
            invocation.return_value(GLib.Variant("(b)", (False,)))

    def change(self, row, **values):
        """Changes a row's properties, telling the host as ItemsPropertiesUpdated."""
        props = dict(self.rows)[row]
        props.update(properties(**values))
        self.bus.emit_signal(None, self.path, "com.canonical.dbusmenu", "ItemsPropertiesUpdated",
                             GLib.Variant("(a(ia{sv})a(ias))", ([(row, properties(**values))], [])))

    def relayout(self, rows):
        """New rows, told as LayoutUpdated."""
        self.rows = rows
        self.revision += 1
        self.bus.emit_signal(None, self.path, "com.canonical.dbusmenu", "LayoutUpdated",
                             GLib.Variant("(ui)", (self.revision, 0)))


WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
</interface></node>"""


class HostedWatcher:
    """A StatusNotifierWatcher with a host registered, as where a tray shows the icons."""

    def __init__(self):
        self.bus = connect()
        self.bus.register_object("/StatusNotifierWatcher", Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0],
                                 None, lambda *_: GLib.Variant("b", True), None)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           GLib.Variant("(su)", ("org.kde.StatusNotifierWatcher", 4)), None, 0, 5000, None)

    def close(self):
        self.bus.close_sync(None)


class Program:
    """The stand-in as a process of its own (`gnome.py X Y W H RRGGBB MENU`): whenever the
    shell's name appears it registers, passes a canvas of the stage and shows an opaque box,
    printing "shown N" the Nth time; with a MENU path other than "/", it serves a menu
    of two rows there."""

    def __init__(self, box, colour, menu="/"):
        self.process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", sys.executable, __file__] +
                                        ["%d" % v for v in box] + ["%02x%02x%02x" % colour, menu],
                                        stdout=subprocess.PIPE)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.lines = []

    def shown(self, times):
        """Whether it has shown its box that many times."""
        try:
            self.lines += os.read(self.process.stdout.fileno(), 65536).decode().splitlines()
        except BlockingIOError:
            pass
        return "shown %d" % times in self.lines

    def kill(self):
        self.process.kill()
        self.process.wait()


def follow(box, colour, menu):
    program = StandIn(menu)
    if menu != "/":
        DbusMenu(program.bus, [(1, properties(label="Pause Snow")), (2, properties(label="Quit"))], menu)
    times = 0

    def appeared(*_):
        nonlocal times
        program.register()
        program.set_canvas()
        program.fill(*box, argb(colour))
        program.whole()
        times += 1
        print("shown %d" % times, flush=True)

    Gio.bus_watch_name_on_connection(program.bus, NAME, 0, appeared, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    x, y, w, h, rgb, menu_path = sys.argv[1:]
    follow((int(x), int(y), int(w), int(h)), tuple(bytes.fromhex(rgb)), menu_path)
