// The snow: one actor showing the program's canvas, directly above the top bar, so that
// menus, notifications, dialogs, OSDs and the screenshot UI stay above it. It takes no
// clicks, and hides in the overview and while the screen shield shows (at lock the shell
// disables the extension, but the shield rises first).
const mostAreas = 100;  // past this many areas, one upload of the whole canvas is cheaper

class SnowActor {
    constructor() {
        this._actor = new Clutter.Actor({name: 'tarnwell-snow', reactive: false, visible: false});
        Main.layoutManager.uiGroup.insert_child_above(this._actor, Main.layoutManager.panelBox);
        this._canvas = null;
        this._content = null;
        this._shown = false;  // a frame came since the canvas
        const shield = Main.layoutManager.screenShieldGroup;
        this._signals = [
            [Main.overview, Main.overview.connect('showing', () => this._updateVisible())],
            [Main.overview, Main.overview.connect('hidden', () => this._updateVisible())],
            [shield, shield.connect('notify::visible', () => this._updateVisible())],
        ];
    }

    // A new canvas (from mapCanvas): shown from its first frame.
    setCanvas(canvas) {
        this._canvas = canvas;
        this._content = newCanvasContent();
        this._shown = false;
        this._actor.set_content(this._content);
        this._actor.set_position(canvas.x, canvas.y);
        this._actor.set_size(canvas.width, canvas.height);
        this._updateVisible();
    }

    // The areas that changed (an Int32Array of x, y, width, height quads, checked against
    // the canvas) from the memory into the texture, before the program may draw again.
    showAreas(areas) {
        const c = this._canvas;
        const count = areas.length / 4;
        const whole = !this._shown || count > mostAreas ||
            (count === 1 && areas[2] === c.width && areas[3] === c.height);
        let uploaded = !whole;
        for (let i = 0; uploaded && i < count; ++i)
            uploaded = uploadArea(this._content, c.pixels, c.stride, areas[4 * i], areas[4 * i + 1], areas[4 * i + 2], areas[4 * i + 3]);
        if (!uploaded) {
            uploadWhole(this._content, c.bytes, c.width, c.height, c.stride);
        } else {
            for (let i = 0; i < count; ++i) {
                this._actor.queue_redraw_with_clip(new cairo.RectangleInt(
                    {x: areas[4 * i], y: areas[4 * i + 1], width: areas[4 * i + 2], height: areas[4 * i + 3]}));
            }
        }
        if (!this._shown) {
            this._shown = true;
            this._updateVisible();
        }
    }

    get canvas() {
        return this._canvas;
    }

    _updateVisible() {
        this._actor.visible = this._shown && !Main.overview.visible && !Main.layoutManager.screenShieldGroup.visible;
    }

    destroy() {
        for (const [object, id] of this._signals)
            object.disconnect(id);
        this._actor.destroy();
        this._canvas = null;
        this._content = null;
    }
}
