// The canvas over the virtual screen: premultiplied 0xAARRGGBB words, rows top-down,
// stride `width`. The host owns the memory (a DIB section on Windows, plain memory in the
// driver and the tests) and hands it over with setScreenLayout; the core only writes words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen.h"

extern std::uint32_t* pixels;  // null while there is no canvas

// The parts of the canvas the screens show, when they leave some of it unseen (monitors of
// different sizes, or far apart): then the primitives, the clears and the probe touch no
// other word, so memory that the host's system hands out on first use is only taken where
// it is seen. Empty: the whole canvas. setScreenLayout empties it; a host sets it after.
extern std::vector<Rect> shownAreas;

// Store-only primitives, clipped to the canvas (and its shown areas), no blending.
void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);
void fillEllipse(std::int32_t cx, std::int32_t cy, std::int32_t a, std::int32_t b, std::uint32_t colour);

// Starts a frame: leaves every word of the canvas 0. Only what the shapes wrote since the
// previous frame is cleared, unless the canvas is new, has another size, was forgotten, or
// a sparse probe finds words the host wrote itself; then all of it (that is shown) is.
void beginFrame();

// Makes the next frame clear (and report) the whole canvas: its memory is new.
void forgetFrame();

// The rectangles whose words may differ from the previous frame's: what the previous frame
// wrote (this one cleared it) and what this one wrote so far; they may overlap. One
// rectangle over the whole canvas when this frame began with a full clear.
struct Changes {
    const Rect* rects;
    std::size_t count;
};
Changes frameChanges();
