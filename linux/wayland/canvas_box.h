// Which outputs the overlay's canvas holds. The canvas is one wl_shm pool over the box around
// the outputs it holds, and a pool's size is an int32: one output too large, or outputs too
// far apart, cannot all be held. Sizes in 64 bits throughout. Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "rect.h"

// The most bytes one wl_shm pool holds.
inline constexpr std::int64_t largestPool = INT32_MAX;

// The bytes of w x h words; INT64_MAX when that passes 63 bits (a box across all of the
// 32-bit coordinates).
constexpr std::int64_t bufferBytes(std::int64_t w, std::int64_t h)
{
    return w > 0 && h > INT64_MAX / 4 / w ? INT64_MAX : w * h * 4;
}

// The pool under a w x h canvas: a row longer, since wl_shm wants each buffer's rows whole
// (offset + stride x height) inside the pool, and a view's rows begin part-way along the
// canvas's.
constexpr std::int64_t canvasPoolBytes(std::int64_t w, std::int64_t h)
{
    return bufferBytes(w, h + 1);
}

struct OutputPlace {
    Rect logical;            // in the compositor's logical coordinates
    std::int32_t scale = 1;  // buffer pixels per logical pixel
};

enum class Hold {
    held,
    tooLarge,  // a canvas over it alone, or its buffer at its scale, would not fit one pool
    tooFar,    // the box around it and the outputs held before it would not
};

// Goes through the outputs in order and holds each that fits a pool by itself and with which
// the canvas over the box around those held so far still does; `holds` gets each one's answer.
// Returns that box, empty when nothing is held.
Rect holdOutputs(const std::vector<OutputPlace>& outputs, std::vector<Hold>& holds);
