// The program's tray menu in the top bar, where no StatusNotifierItem host shows its tray
// icon (stock GNOME): a button with the program's icon whose menu holds the rows of the
// program's com.canonical.dbusmenu object, and whose clicks reach it as a tray host's would.
// Where a host runs (the AppIndicator extension), the icon is there and no button is added.
const menuInterface = 'com.canonical.dbusmenu';
const watcherName = 'org.kde.StatusNotifierWatcher';
const mostRows = 100;        // a layout longer than a screen is cut short
const longestLabel = 200;

// A dbusmenu label as shown: "_x" marks the access key x, "__" is "_".
function plainLabel(label) {
    return label.replace(/_(_?)/g, '$1').slice(0, longestLabel);
}

const rowType = new GLib.VariantType('(ia{sv}av)');

// The rows of a GetLayout answer's root, a (ia{sv}av); what is not a row is left out.
function menuRows(root) {
    const rows = [];
    const children = root.get_child_value(2);
    for (let i = 0; i < children.n_children() && rows.length < mostRows; ++i) {
        const child = children.get_child_value(i).get_variant();
        if (!child.is_of_type(rowType))
            continue;
        const properties = child.get_child_value(1).recursiveUnpack();
        const text = (name, otherwise) => typeof properties[name] === 'string' ? properties[name] : otherwise;
        if (properties.visible === false)
            continue;
        rows.push({
            id: child.get_child_value(0).get_int32(),
            separator: text('type', 'standard') === 'separator',
            label: plainLabel(text('label', '')),
            enabled: properties.enabled !== false,
            toggle: text('toggle-type', ''),
            checked: properties['toggle-state'] === 1,
        });
    }
    return rows;
}

class TrayButton {
    // The menu at path on the program's connection.
    constructor(connection, program, path) {
        this._connection = connection;
        this._program = program;
        this._path = path;
        this._cancellable = new Gio.Cancellable();
        this._button = null;
        this._hostShown = null;  // unknown until the watcher (or its absence) answers
        this._rows = [];
        this._loading = false;
        this._reloadAfter = false;
        this._subscriptions = ['LayoutUpdated', 'ItemsPropertiesUpdated'].map(signal =>
            connection.signal_subscribe(program, menuInterface, signal, path, null, Gio.DBusSignalFlags.NONE,
                () => this._load()));
        this._watcherSubscriptions = [];
        this._watch = Gio.bus_watch_name_on_connection(connection, watcherName, Gio.BusNameWatcherFlags.NONE,
            (c, name, owner) => this._watcherAppeared(owner), () => this._watcherVanished());
        this._load();
    }

    _watcherAppeared(owner) {
        this._unsubscribeWatcher();
        const ask = () => this._askHost(owner);
        this._watcherSubscriptions = [
            [watcherName, 'StatusNotifierHostRegistered', '/StatusNotifierWatcher'],
            [watcherName, 'StatusNotifierHostUnregistered', '/StatusNotifierWatcher'],
            ['org.freedesktop.DBus.Properties', 'PropertiesChanged', '/StatusNotifierWatcher'],
        ].map(([iface, signal, path]) => this._connection.signal_subscribe(owner, iface, signal, path, null,
            Gio.DBusSignalFlags.NONE, ask));
        ask();
    }

    _watcherVanished() {
        this._unsubscribeWatcher();
        this._setHostShown(false);
    }

    _askHost(owner) {
        this._connection.call(owner, '/StatusNotifierWatcher', 'org.freedesktop.DBus.Properties', 'Get',
            new GLib.Variant('(ss)', [watcherName, 'IsStatusNotifierHostRegistered']), new GLib.VariantType('(v)'),
            Gio.DBusCallFlags.NONE, -1, this._cancellable, (c, result) => {
                let registered = false;
                try {
                    registered = c.call_finish(result).recursiveUnpack()[0] === true;
                } catch (e) {
                    if (e.matches(Gio.IOErrorEnum, Gio.IOErrorEnum.CANCELLED))
                        return;
                }
                this._setHostShown(registered);
            });
    }

    _setHostShown(shown) {
        this._hostShown = shown;
        if (shown && this._button !== null) {
            this._button.destroy();
            this._button = null;
        } else if (!shown && this._button === null) {
            this._button = new PanelMenu.Button(0.0, 'Tarnwell', false);
            this._button.add_child(new St.Icon({gicon: new Gio.ThemedIcon({name: 'tarnwell'}), style_class: 'system-status-icon'}));
            this._button.menu.connect('open-state-changed', (menu, open) => {
                if (open)
                    this._aboutToShow();
            });
            Main.panel.addToStatusArea('tarnwell', this._button);
            this._fill();
        }
    }

    _call(method, parameters, replyType, done) {
        this._connection.call(this._program, this._path, menuInterface, method, parameters,
            new GLib.VariantType(replyType), Gio.DBusCallFlags.NONE, -1, this._cancellable, (c, result) => {
                let reply = null;
                try {
                    reply = c.call_finish(result);
                } catch (e) {
                    if (e.matches(Gio.IOErrorEnum, Gio.IOErrorEnum.CANCELLED))
                        return;
                    log(`Tarnwell: the program's menu did not answer ${method}: ${e.message}`);
                }
                done(reply);
            });
    }

    // Reads the layout again; changes that come meanwhile read it once more after.
    _load() {
        if (this._loading) {
            this._reloadAfter = true;
            return;
        }
        this._loading = true;
        this._call('GetLayout', new GLib.Variant('(iias)', [0, -1, []]), '(u(ia{sv}av))', reply => {
            this._loading = false;
            if (reply !== null) {
                this._rows = menuRows(reply.get_child_value(1));
                this._fill();
            }
            if (this._reloadAfter) {
                this._reloadAfter = false;
                this._load();
            }
        });
    }

    _aboutToShow() {
        this._call('AboutToShow', new GLib.Variant('(i)', [0]), '(b)', reply => {
            if (reply !== null && reply.deepUnpack()[0])
                this._load();
        });
    }

    _fill() {
        if (this._button === null)
            return;
        const menu = this._button.menu;
        menu.removeAll();
        for (const row of this._rows) {
            if (row.separator) {
                menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
                continue;
            }
            const item = new PopupMenu.PopupMenuItem(row.label);
            item.setSensitive(row.enabled);
            if (row.checked)
                item.setOrnament(row.toggle === 'radio' ? PopupMenu.Ornament.DOT : PopupMenu.Ornament.CHECK);
            else if (row.toggle === 'radio' || row.toggle === 'checkmark')
                item.setOrnament(PopupMenu.Ornament.NONE);
            item.connect('activate', () => this._clicked(row.id));
            menu.addMenuItem(item);
        }
    }

    _clicked(id) {
        this._call('Event', new GLib.Variant('(isvu)', [id, 'clicked', new GLib.Variant('i', 0), global.get_current_time()]),
            '()', () => {});
    }

    _unsubscribeWatcher() {
        for (const id of this._watcherSubscriptions)
            this._connection.signal_unsubscribe(id);
        this._watcherSubscriptions = [];
    }

    destroy() {
        this._cancellable.cancel();
        Gio.bus_unwatch_name(this._watch);
        this._unsubscribeWatcher();
        for (const id of this._subscriptions)
            this._connection.signal_unsubscribe(id);
        if (this._button !== null)
            this._button.destroy();
        this._button = null;
    }
}
