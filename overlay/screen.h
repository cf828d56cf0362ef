// The Windows half of the canvas: a 32-bit top-down DIB section selected into a memory
// context, presented through the layered overlay window.
#pragma once

#include <windows.h>

extern HDC canvas;  // null while there is no canvas
extern HBITMAP bitmap;
extern HBITMAP previousBitmap;

// Selects the previous bitmap back and deletes the bitmap and the context; `canvas` must
// be set. The globals keep their values.
void releaseCanvas();

// Hands the whole canvas to the overlay window; the core calls it at the end of paint.
void presentCanvas();
