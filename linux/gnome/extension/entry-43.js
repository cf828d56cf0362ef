let host = null;

function init() {}

function enable() {
    host = new ShellHost(ExtensionUtils.getCurrentExtension().dir);
}

function disable() {
    host.destroy();
    host = null;
}
