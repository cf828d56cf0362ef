// The canvas's content on GNOME 45 and later: a Clutter.Image up to 47; 48 removed it for
// St.ImageContent, whose uploads take the Cogl context first.
const canvasFormat = Cogl.PixelFormat.BGRA_8888_PRE;
const imageContentOnly = Number(Config.PACKAGE_VERSION.split('.')[0]) >= 48;

function newCanvasContent() {
    return imageContentOnly ? new St.ImageContent() : new Clutter.Image();
}

// The whole canvas (GLib.Bytes) into the content, which makes its texture anew.
function uploadWhole(content, bytes, width, height, stride) {
    if (imageContentOnly)
        content.set_bytes(global.stage.context.get_backend().get_cogl_context(), bytes, canvasFormat, width, height, stride);
    else
        content.set_bytes(bytes, canvasFormat, width, height, stride);
}

// The content's texture, which takes areas in place; null while it has none.
function canvasTexture(content) {
    return typeof content.get_texture === 'function' ? content.get_texture() : null;
}

// One area of the canvas (a Uint8Array over all of it) into the texture; false when it did not
// take it (the caller then uploads the whole canvas).
function uploadArea(texture, pixels, stride, x, y, width, height) {
    const start = y * stride + x * 4;
    return texture.set_region(0, 0, x, y, width, height, width, height, canvasFormat, stride,
        pixels.subarray(start, start + (height - 1) * stride + width * 4));
}
