// The snow: one actor showing the program's canvas, directly above the top bar, so that
// menus, notifications, dialogs, OSDs and the screenshot UI stay above it. It takes no
// clicks, and hides in the overview and while the screen shield shows (at lock the shell
// disables the extension, but the shield rises first).
// What an area costs beside its pixels, in pixels: the calls into the texture and the redraw
// (some 8 us an area against 0.7 ns a pixel). Areas that cost more than the whole canvas go
// as one upload of it.
const areaPrice = 12000;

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
    // the canvas) from the memory into the texture, before the program may draw again. The
    // texture takes them in place, the whole canvas too once there is one: a new texture a
    // frame would cost an allocation of the whole canvas besides the copy.
    showAreas(areas) {
        const c = this._canvas;
        if (areas.length / 4 * areaPrice >= c.width * c.height)
            areas = Int32Array.of(0, 0, c.width, c.height);
        const texture = this._shown ? canvasTexture(this._content) : null;
        let uploaded = texture !== null;
        for (let i = 0; uploaded && i < areas.length; i += 4)
            uploaded = uploadArea(texture, c.pixels, c.stride, areas[i], areas[i + 1], areas[i + 2], areas[i + 3]);
        if (!uploaded) {
            uploadWhole(this._content, c.bytes, c.width, c.height, c.stride);
        } else {
            // The actor copies the clip: one rectangle serves every area.
            const clip = new cairo.RectangleInt();
            for (let i = 0; i < areas.length; i += 4) {
                clip.x = areas[i];
                clip.y = areas[i + 1];
                clip.width = areas[i + 2];
                clip.height = areas[i + 3];
                this._actor.queue_redraw_with_clip(clip);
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
