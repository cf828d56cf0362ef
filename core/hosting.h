// The core's face to a host program: what the host supplies (the window list, the canvas
// memory, the presentation, the clock), the calls it makes, one per event, and what it may
// read. Every overlay program, the headless driver and the tests drive the core through it;
// a host includes no other header of the core but the records named here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rect.h"
#include "window_info.h"

// The scan's input: the host's list of windows, none until it plugs one in.
extern WindowSource windowSource;

// Memory for a w x h canvas (w·h words, rows top-down, stride w) that stays valid until the
// host's next layout; null when none could be made.
using CanvasMemory = std::uint32_t* (*)(std::int32_t w, std::int32_t h);

// A new screen layout: the virtual screen is w x h pixels with its top-left corner at screen
// point (x, y). The host first lets go of its old canvas memory. Without area there is no
// canvas, the world is kept and the result is false. Otherwise the canvas becomes
// memory(w, h) (none if that is null), the world is emptied and the next step scans at
// once; the result is true. Either way the whole canvas counts as shown until the host
// says otherwise (showCanvasAreas).
bool setScreenLayout(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, CanvasMemory memory);

// The parts of the canvas the screens show, when they leave some of it unseen (monitors of
// different sizes, or far apart): the painter then touches no other word, so memory that the
// system hands out on first use is taken only where it is seen. Empty: the whole canvas.
void showCanvasAreas(const std::vector<Rect>& areas);
const std::vector<Rect>& shownCanvasAreas();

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

// What a host reads of the core. The variables are declared inside these calls alone, so a
// host can only read them, and inline, so reading costs what it did.
struct CanvasView {
    const std::uint32_t* pixels;  // null while there is no canvas
    std::int32_t originX;         // the screen point of canvas pixel (0, 0)
    std::int32_t originY;
    std::int32_t width;
    std::int32_t height;
};

inline CanvasView canvasView()
{
    extern std::uint32_t* pixels;
    extern std::int32_t originX, originY, width, height;
    return {pixels, originX, originY, width, height};
}

// The snow settings the menu shows: the level (1 to 3) and the wind.
inline std::int32_t snowIntensity()
{
    extern std::int32_t intensity;
    return intensity;
}

inline bool windOn()
{
    extern bool wind;
    return wind;
}

// Whether the world has a ledge. Without one nothing settles or stands still: all that a
// frame draws moves.
bool anyLedge();
