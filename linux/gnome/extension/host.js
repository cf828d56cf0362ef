// Tarnwell's host in the shell: owns org.tarnwell.Shell on the session bus and serves the
// interface written in org.tarnwell.Shell1.xml beside this file to one program at a time,
// the first to register: its snow shows, its tray menu gets a home, and it is told about the
// desktop. Calls from any other bus name are refused, and all of it goes when the
// program's name goes.
const busName = 'org.tarnwell.Shell';
const objectPath = '/org/tarnwell/Shell';
const interfaceName = 'org.tarnwell.Shell1';

// Answers the call with what work returns (a GLib.Variant, or null for nothing), or with the
// error it throws: a RefusedCall's own, a failure for anything else.
function answer(invocation, work) {
    let reply;
    try {
        reply = work();
    } catch (e) {
        if (e instanceof RefusedCall) {
            invocation.return_dbus_error(e.dbusName, e.message);
        } else {
            logError(e, 'Tarnwell');
            invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', `The shell failed: ${e.message}`);
        }
        return;
    }
    invocation.return_value(reply);
}

// The areas of a Frame call as an Int32Array of quads, each inside the canvas. The copy
// aligns them; read in the host's order, which is little-endian wherever GNOME Shell runs.
function frameAreas(bytes, canvas) {
    if (bytes.length % 16 !== 0)
        throw badArguments(`The areas take ${bytes.length} bytes, not a whole number of 16-byte quads`);
    const areas = new Int32Array(bytes.slice().buffer);
    for (let i = 0; i < areas.length; i += 4) {
        const x = areas[i], y = areas[i + 1], width = areas[i + 2], height = areas[i + 3];
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > canvas.width || y + height > canvas.height)
            throw badArguments(`Area ${i / 4} (${width}×${height} at ${x},${y}) is not inside the ${canvas.width}×${canvas.height} canvas`);
    }
    return areas;
}

class ShellHost {
    constructor(dir) {
        const [, xml] = dir.get_child(`${interfaceName}.xml`).load_contents(null);
        this._connection = Gio.DBus.session;
        this._object = Gio.DBusExportedObject.wrapJSObject(new TextDecoder().decode(xml), this);
        this._object.export(this._connection, objectPath);
        this._name = Gio.bus_own_name_on_connection(this._connection, busName, Gio.BusNameOwnerFlags.NONE, null,
            () => log(`Tarnwell: ${busName} is taken on the session bus`));
        this._program = null;  // the registered program's unique name, and what serves it
    }

    RegisterAsync([menu], invocation) {
        answer(invocation, () => {
            const sender = invocation.get_sender();
            if (this._program !== null && this._program.name !== sender) {
                throw new RefusedCall(`${interfaceName}.Error.Busy`,
                    `Another program (${this._program.name}) already shows its snow here, and keeps it until it ends`);
            }
            if (this._program === null) {
                this._program = {
                    name: sender,
                    watch: Gio.bus_watch_name_on_connection(this._connection, sender, Gio.BusNameWatcherFlags.NONE,
                        null, () => this._dropProgram()),
                    snow: new SnowActor(),
                    reports: new DesktopReports((layout, windows) => this._tell(sender, layout, windows)),
                    menu: menu === '/' ? null : new TrayButton(this._connection, sender, menu),
                };
            }
            return GLib.Variant.new_tuple(this._program.reports.state());
        });
    }

    SetCanvasAsync([handle, x, y, width, height, stride], invocation, fdList) {
        answer(invocation, () => {
            const program = this._registered(invocation);
            if (fdList === null || handle < 0 || handle >= fdList.get_length())
                throw badArguments('No memfd came with the call');
            const fd = fdList.get(handle);
            try {
                program.snow.setCanvas(mapCanvas(fd, x, y, width, height, stride));
            } finally {
                GLib.close(fd);
            }
            return null;
        });
    }

    FrameAsync([bytes], invocation) {
        answer(invocation, () => {
            const snow = this._registered(invocation).snow;
            if (snow.canvas === null)
                throw new RefusedCall('org.freedesktop.DBus.Error.Failed', 'No canvas yet: SetCanvas first');
            snow.showAreas(frameAreas(bytes, snow.canvas));
            return null;
        });
    }

    // The program, when the call comes from it.
    _registered(invocation) {
        if (this._program === null || this._program.name !== invocation.get_sender()) {
            throw new RefusedCall('org.freedesktop.DBus.Error.AccessDenied',
                'Only the registered program may call this: Register first');
        }
        return this._program;
    }

    _tell(destination, layout, windows) {
        this._connection.emit_signal(destination, objectPath, interfaceName, 'Changed',
            GLib.Variant.new_tuple([layout, windows]));
    }

    _dropProgram() {
        const program = this._program;
        this._program = null;
        Gio.bus_unwatch_name(program.watch);
        program.menu?.destroy();
        program.reports.destroy();
        program.snow.destroy();
    }

    destroy() {
        if (this._program !== null)
            this._dropProgram();
        Gio.bus_unown_name(this._name);
        this._object.unexport();
    }
}
