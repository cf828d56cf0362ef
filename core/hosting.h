// The core's face to a host program: what the host supplies (the window list, the canvas
// memory, the presentation, the clock) and the calls it makes, one per event. Every overlay
// program, the headless driver and the tests drive the core through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen.h"
#include "world.h"  // WindowInfo and windowSource, the scan's input

// Memory for a w x h canvas (w·h words, rows top-down, stride w) that stays valid until the
// host's next layout; null when none could be made.
using CanvasMemory = std::uint32_t* (*)(std::int32_t w, std::int32_t h);

// A new screen layout: the virtual screen is w x h pixels with its top-left corner at screen
// point (x, y). The host first lets go of its old canvas memory. Without area there is no
// canvas, the world is kept and the result is false. Otherwise the canvas becomes
// memory(w, h) (none if that is null), the world is emptied and the next step scans at
// once; the result is true. Either way the whole canvas counts as shown (shownAreas,
// canvas.h) until the host says otherwise.
bool setScreenLayout(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, CanvasMemory memory);

// Zeroed memory of the core's own, for hosts that show nothing (the driver, the tests).
std::uint32_t* plainCanvas(std::int32_t w, std::int32_t h);

// Hands a finished frame to the screen, at the end of each paint while a canvas exists.
// `changed` lists the canvas rectangles (they may overlap) outside which no word differs
// from the last presentation: what the frame drew and what it cleared. After a new canvas,
// or one the host wrote itself, it is one rectangle over the whole canvas; no rectangles
// when nothing was drawn this frame or the one before. The host may present just those, or
// the whole canvas.
using Present = void (*)(const Rect* changed, std::size_t count);
extern Present present;

// One frame tick at `now` milliseconds on a monotonic clock, `previous` being the tick of
// the frame before: the world advances by the time between them (clamped as frameStep
// does), then the frame is painted and presented.
void runFrame(std::uint64_t now, std::uint64_t previous);
