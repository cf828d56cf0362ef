// Bringing a surface's buffer up to date from the canvas. Portable.
#pragma once

#include <cstdint>

#include "rect.h"

// Copies the box `r` of a surface whose top-left corner is canvas pixel (x0, y0) from the
// canvas (stride `canvasWidth`, `canvasHeight` rows) into a buffer of `scale` buffer pixels
// per surface pixel (stride `bufferWidth` words, `bufferHeight` rows), each canvas word
// becoming a scale x scale block. Whatever lies outside the canvas or the buffer is left
// alone.
void repairBox(const std::uint32_t* canvas, std::int32_t canvasWidth, std::int32_t canvasHeight, std::int32_t x0,
               std::int32_t y0, const Rect& r, std::uint32_t* buffer, std::int32_t bufferWidth, std::int32_t bufferHeight,
               std::int32_t scale);
