// The GNOME 45+ entry, which no shell here runs, loaded by gjs as the shell would load it:
// as an ES module whose shell modules are stand-ins (shell-stubs/, a GResource at the
// shell's own paths) and whose gi:// libraries are GNOME 43's. Enabled on a private session
// bus, it must own its name and serve the interface read from its own folder; disabled,
// it must give both up. The body's functions that need a running shell are not reached, so
// the names the body uses must be the ones the GNOME 43 entry, which runs, binds too.
// gjs -m entry45_check.js EXTENSION_FOLDER GNOME_43_FOLDER STUBS.gresource
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

const [folder, folder43, stubs] = System.programArgs;
Gio.Resource.load(stubs)._register();
const dir = Gio.File.new_for_path(folder);
const [, json] = dir.get_child('metadata.json').load_contents(null);
const metadata = JSON.parse(new TextDecoder().decode(json));
const loop = new GLib.MainLoop(null, false);
let failed = null;

function check(condition, what) {
    if (!condition)
        throw new Error(what);
    print(`ok: ${what}`);
}

function call(name, path, iface, method, parameters) {
    return new Promise((resolve, reject) => Gio.DBus.session.call(name, path, iface, method, parameters, null,
        Gio.DBusCallFlags.NONE, 5000, null, (c, result) => {
            try {
                resolve(c.call_finish(result).deepUnpack());
            } catch (e) {
                reject(e);
            }
        }));
}

function read(file) {
    return new TextDecoder().decode(Gio.File.new_for_path(file).load_contents(null)[1]);
}

// The names an entry's imports bind, bar those each entry has for itself.
function importedNames(script) {
    const names = new Set();
    for (const [, list] of script.matchAll(/^const \{([^}]*)\} = imports\./gm))
        list.split(',').forEach(name => names.add(name.trim()));
    for (const [, name] of script.matchAll(/^const (\w+) = imports\./gm))
        names.add(name);
    for (const [, name] of script.matchAll(/^import (?:\* as )?(\w+) from/gm))
        names.add(name);
    for (const [, list] of script.matchAll(/^import \{([^}]*)\} from/gm))
        list.split(',').forEach(name => names.add(name.trim()));
    for (const own of ['ExtensionUtils', 'Extension', 'Config'])
        names.delete(own);
    return [...names].sort().join(' ');
}

const hasOwner = async name => (await call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
    'NameHasOwner', new GLib.Variant('(s)', [name])))[0];

async function run() {
    const names = importedNames(read(`${folder}/extension.js`));
    check(names === importedNames(read(`${folder43}/extension.js`)), `both entries import ${names}`);
    const module = await import(dir.get_child('extension.js').get_uri());
    const {Extension} = await import('resource:///org/gnome/shell/extensions/extension.js');
    check(module.default.prototype instanceof Extension, 'the default export is an Extension');
    check(metadata['shell-version'].includes('45') && !metadata['shell-version'].includes('43'),
        `its metadata names the shells ${metadata['shell-version']}`);
    const extension = new module.default({...metadata, dir, path: folder});
    extension.enable();
    for (let i = 0; i < 50 && !await hasOwner('org.tarnwell.Shell'); ++i)
        await new Promise(resolve => GLib.timeout_add(GLib.PRIORITY_DEFAULT, 100, () => resolve() ?? GLib.SOURCE_REMOVE));
    check(await hasOwner('org.tarnwell.Shell'), 'enabled, it owns org.tarnwell.Shell');
    const [xml] = await call('org.tarnwell.Shell', '/org/tarnwell/Shell', 'org.freedesktop.DBus.Introspectable',
        'Introspect', null);
    check(xml.includes('<interface name="org.tarnwell.Shell1">') && xml.includes('name="Frame"'),
        'it serves org.tarnwell.Shell1 from its own folder');
    extension.disable();
    for (let i = 0; i < 50 && await hasOwner('org.tarnwell.Shell'); ++i)
        await new Promise(resolve => GLib.timeout_add(GLib.PRIORITY_DEFAULT, 100, () => resolve() ?? GLib.SOURCE_REMOVE));
    check(!await hasOwner('org.tarnwell.Shell'), 'disabled, it gives the name up');
}

run().catch(e => {
    failed = e;
}).finally(() => loop.quit());
loop.run();
if (failed !== null) {
    printerr(`FAIL: ${failed.message}\n${failed.stack ?? ''}`);
    System.exit(1);
}
print('PASS');
