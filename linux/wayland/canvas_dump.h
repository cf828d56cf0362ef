// The canvas as the Wayland tests read it (compare.py): a line "tarnwell-canvas W H X Y",
// then W*H premultiplied 0xAARRGGBB words in this machine's byte order.
#pragma once

// Writes the canvas to `path` whole or not at all (through a temporary file beside it, so a
// reader polling for the file never sees half of it); false, with the reason on standard
// error, when it cannot.
bool writeCanvasDump(const char* path);
