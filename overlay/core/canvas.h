// The canvas over the virtual screen: premultiplied 0xAARRGGBB words, rows top-down,
// stride `width`. The host owns the memory (a DIB section on Windows, a buffer in the
// driver and the tests) and points `pixels` at it; the core only writes words.
#pragma once

#include <cstdint>
#include <vector>

extern std::uint32_t* pixels;  // null while there is no canvas
extern std::int32_t width;
extern std::int32_t height;
extern std::int32_t originX;  // screen point of canvas pixel (0, 0)
extern std::int32_t originY;

// Hands the finished frame to the screen; called at the end of paint while a canvas
// exists. The Windows program presents through its layered window; others leave it null.
using Present = void (*)();
extern Present present;

// The portable half of rebuilding the canvas for a new virtual screen. The host first
// drops its old canvas (pixels = null), then calls setScreen with the virtual-screen
// metrics; when that returns false there is no canvas and the world is kept. Otherwise the
// host makes width x height words, points pixels at them (or leaves pixels null if that
// failed) and calls forgetScreenWorld, whose positions meant the old geometry.
bool setScreen(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
void forgetScreenWorld();

// The whole rebuild for a host that keeps the canvas in a plain buffer (the driver, the
// tests): `memory` becomes the new canvas, or none when the screen has no area.
void rebuildCanvas(std::vector<std::uint32_t>& memory, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

// Store-only primitives, clipped to the canvas, no blending.
void putPixel(std::int32_t x, std::int32_t y, std::uint32_t colour);
void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);
void fillEllipse(std::int32_t cx, std::int32_t cy, std::int32_t a, std::int32_t b, std::uint32_t colour);

// Starts a frame: leaves every word of the canvas 0. Only what the shapes wrote since the
// previous frame is cleared, unless the canvas is new, has another size, was rebuilt by
// setScreen, or a sparse probe finds words the host wrote itself; then all of it is.
void beginFrame();
