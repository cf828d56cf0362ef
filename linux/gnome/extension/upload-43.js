// The canvas's content on GNOME 43 and 44: a Clutter.Image, whose texture takes areas.
const canvasFormat = Cogl.PixelFormat.BGRA_8888_PRE;

function newCanvasContent() {
    return new Clutter.Image();
}

// The whole canvas (GLib.Bytes) into the content, which makes its texture anew.
function uploadWhole(content, bytes, width, height, stride) {
    content.set_bytes(bytes, canvasFormat, width, height, stride);
}

// One area of the canvas (a Uint8Array over all of it) into the content's texture; false
// when the content has none to take it.
function uploadArea(content, pixels, stride, x, y, width, height) {
    const texture = content.get_texture();
    const start = y * stride + x * 4;
    return texture !== null && texture.set_region(0, 0, x, y, width, height, width, height, canvasFormat, stride,
        pixels.subarray(start, start + (height - 1) * stride + width * 4));
}
