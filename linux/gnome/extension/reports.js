// What the program is told of the desktop: the layout (the stage, the monitors and their
// work areas, the chrome that reserves screen space, the active workspace) and the windows
// front to back. The changes of one pass of the main loop are told once, when it idles.
const layoutSignature = '(iiia(iiiiiiii)a(siiii))';
const windowsSignature = 'a(tiiiibibuii)';

function rectangle(r) {
    return [r.x, r.y, r.width, r.height];
}

function layout() {
    const workspaces = global.workspace_manager;
    const active = workspaces.get_active_workspace();
    const monitors = Main.layoutManager.monitors.map((m, i) =>
        [...rectangle(m), ...rectangle(active.get_work_area_for_monitor(i))]);
    // The panel box and the chrome that extensions (a dock) add the same way.
    const chrome = Main.layoutManager._trackedActors
        .filter(tracked => tracked.affectsStruts && tracked.actor.visible)
        .map(({actor}) => {
            const [x, y] = actor.get_transformed_position();
            const [width, height] = actor.get_transformed_size();
            const kind = actor === Main.layoutManager.panelBox ? 'top-bar' : 'dock';
            return [kind, Math.round(x), Math.round(y), Math.round(width), Math.round(height)];
        });
    return [global.stage.width, global.stage.height, workspaces.get_active_workspace_index(), monitors, chrome];
}

function windowRecord(window) {
    const workspace = window.is_on_all_workspaces() ? null : window.get_workspace();
    return [window.get_id(), ...rectangle(window.get_frame_rect()), window.minimized,
        workspace === null ? -1 : workspace.index(), window.is_fullscreen(), window.get_window_type(),
        window.get_monitor(), Math.max(window.get_pid(), 0)];
}

function windowRecords() {
    return global.display.sort_windows_by_stacking(global.display.list_all_windows()).reverse().map(windowRecord);
}

class DesktopReports {
    // changed(layout, windows): GLib.Variants of the interface's types.
    constructor(changed) {
        this._changed = changed;
        this._idle = 0;
        this._signals = [];
        this._windows = new Map();  // window: its signal ids
        const queue = () => this._queue();
        this._connect(global.display, ['restacked', 'in-fullscreen-changed', 'workareas-changed'], queue);
        this._connect(global.display, ['window-created'], (display, window) => {
            this._watch(window);
            this._queue();
        });
        this._connect(global.workspace_manager, ['active-workspace-changed', 'notify::n-workspaces'], queue);
        this._connect(Main.layoutManager, ['monitors-changed'], queue);
        for (const window of global.display.list_all_windows())
            this._watch(window);
    }

    // [layout, windows] as they stand.
    state() {
        return [new GLib.Variant(layoutSignature, layout()), new GLib.Variant(windowsSignature, windowRecords())];
    }

    _connect(object, names, handler) {
        for (const name of names)
            this._signals.push([object, object.connect(name, handler)]);
    }

    _watch(window) {
        const queue = () => this._queue();
        const ids = ['position-changed', 'size-changed', 'notify::minimized', 'workspace-changed',
            'notify::fullscreen', 'notify::on-all-workspaces'].map(name => window.connect(name, queue));
        ids.push(window.connect('unmanaged', () => {
            this._unwatch(window);
            this._queue();
        }));
        this._windows.set(window, ids);
    }

    _unwatch(window) {
        for (const id of this._windows.get(window))
            window.disconnect(id);
        this._windows.delete(window);
    }

    _queue() {
        if (this._idle !== 0)
            return;
        this._idle = GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
            this._idle = 0;
            this._changed(...this.state());
            return GLib.SOURCE_REMOVE;
        });
    }

    destroy() {
        if (this._idle !== 0)
            GLib.source_remove(this._idle);
        for (const window of [...this._windows.keys()])
            this._unwatch(window);
        for (const [object, id] of this._signals)
            object.disconnect(id);
    }
}
