// Loaded into KWin over D-Bus by tarnwell: reports every window, after every change that
// moves, hides or restacks one, as one JSON text to the program's Report method. KWin 5 calls
// windows clients (clientList, clientAdded, ...); KWin 6 calls them windows: both are used.
"use strict";

const service = "org.tarnwell.Windows";
const kwin6 = typeof workspace.windowList === "function";
const listWindows = kwin6 ? () => workspace.windowList() : () => workspace.clientList();
const added = kwin6 ? workspace.windowAdded : workspace.clientAdded;
const removed = kwin6 ? workspace.windowRemoved : workspace.clientRemoved;
const activated = kwin6 ? workspace.windowActivated : workspace.clientActivated;
const windowSignals = [
    "frameGeometryChanged", "minimizedChanged", "desktopChanged", "desktopsChanged", "fullScreenChanged",
    "skipTaskbarChanged", "stackingOrderChanged", "outputChanged", "screenChanged", "windowShown", "windowHidden",
];
const types = [
    "dock", "desktopWindow", "utility", "toolbar", "menu", "splash", "dropdownMenu", "popupMenu", "tooltip",
    "notification", "criticalNotification", "onScreenDisplay", "comboBox", "dndIcon", "dialog", "popupWindow",
    "appletPopup",
];

function desktopId(desktop) {
    return kwin6 ? String(desktop.id) : String(desktop);
}

function record(window, stack) {
    const frame = window.frameGeometry;
    const screen = workspace.clientArea(KWin.ScreenArea, window);
    // The output less the panels along its edges: its top lies below the panels at the top.
    const usable = workspace.clientArea(KWin.MaximizeArea, window);
    const desktops = kwin6 ? window.desktops.map(desktopId) : (window.desktop > 0 ? [desktopId(window.desktop)] : []);
    const r = {
        id: String(window.internalId),
        pid: window.pid,
        x: frame.x, y: frame.y, width: frame.width, height: frame.height,
        screenTop: screen.y,
        monitorTop: usable.y,
        minimized: window.minimized,
        onAllDesktops: window.onAllDesktops,
        desktops: desktops,
        fullScreen: window.fullScreen,
        skipTaskbar: window.skipTaskbar,
        transient: window.transient,
        stackingOrder: stack >= 0 ? stack : window.stackingOrder,
    };
    for (const type of types)
        r[type] = window[type] === true;
    return r;
}

// One report on its way at a time: what changes while it travels goes into one more report
// once the program has answered, however many changes there were. A report waits for the
// end of KWin's event: a restack of a thousand windows signals on each, all in one event.
// KWin calls back only on an answer, not on an error or a timeout, so a report the program
// never answered stops waiting after the bus's own time limit.
let changed = false;
const soon = new QTimer();
soon.singleShot = true;
soon.interval = 0;
soon.timeout.connect(send);
const answerDue = new QTimer();
answerDue.singleShot = true;
answerDue.interval = 30000;
answerDue.timeout.connect(answered);

function answered() {
    answerDue.stop();
    if (changed)
        soon.start();
}

function report() {
    changed = true;
    if (!answerDue.active && !soon.active)
        soon.start();
}

function send() {
    const stacking = kwin6 && workspace.stackingOrder ? workspace.stackingOrder : null;
    const windows = listWindows().map(w => record(w, stacking ? stacking.indexOf(w) : -1));
    const active = kwin6 ? workspace.activeWindow : workspace.activeClient;
    changed = false;
    answerDue.start();
    callDBus(service, "/Windows", service, "Report", JSON.stringify({
        windows: windows,
        active: active ? String(active.internalId) : "",
        currentDesktop: desktopId(workspace.currentDesktop),
    }), answered);
}

function watch(window) {
    for (const name of windowSignals)
        if (window[name] && typeof window[name].connect === "function")
            window[name].connect(report);
}

listWindows().forEach(watch);
added.connect(window => { watch(window); report(); });
removed.connect(report);
activated.connect(report);
workspace.currentDesktopChanged.connect(report);
for (const name of ["numberScreensChanged", "screensChanged", "virtualScreenGeometryChanged"])
    if (workspace[name] && typeof workspace[name].connect === "function")
        workspace[name].connect(report);
send();
