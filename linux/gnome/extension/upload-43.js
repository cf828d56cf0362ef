// The canvas's content on GNOME 43 and 44: a Clutter.Image, whose texture takes areas.
const canvasFormat = Cogl.PixelFormat.BGRA_8888_PRE;

function newCanvasContent() {
    return new Clutter.Image();
}

// The whole canvas (GLib.Bytes) into the content, which makes its texture anew.
function uploadWhole(content, bytes, width, height, stride) {
    content.set_bytes(bytes, canvasFormat, width, height, stride);
}

// The content's texture, which takes areas in place; null while it has none.
function canvasTexture(content) {
    return content.get_texture();
}

// One area of the canvas (a Uint8Array over all of it) into the texture; false when it did not
// take it (the caller then uploads the whole canvas).
function uploadArea(texture, pixels, stride, x, y, width, height) {
    const start = y * stride + x * 4;
    return texture.set_region(0, 0, x, y, width, height, width, height, canvasFormat, stride,
        pixels.subarray(start, start + (height - 1) * stride + width * 4));
}
