// The Windows half of the canvas: a 32-bit top-down DIB section selected into a memory
// context, presented through the layered overlay window.
#pragma once

#include <windows.h>

#include <cstddef>

#include "rect.h"

extern HDC canvas;  // null while there is no canvas

// Rebuilds the canvas for the current virtual screen and places the window over it.
void resize();

// Selects the previous bitmap back and deletes the bitmap and the context; `canvas` must
// be set. The globals keep their values.
void releaseCanvas();

// A Present: hands the whole canvas to the overlay window, whatever changed, since a
// layered window takes its picture in one piece.
void presentFrame(const Rect* changed, std::size_t count);
