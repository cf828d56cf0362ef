export default class TarnwellExtension extends Extension {
    enable() {
        this._host = new ShellHost(this.dir);
    }

    disable() {
        this._host.destroy();
        this._host = null;
    }
}
