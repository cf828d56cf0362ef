/*
 * Copies one box of the canvas into a surface's buffer, enlarging each pixel by the integer scale.
 * The box is clipped once, up front, so the copying loops need no checks of their own.
 */
#include "repair.h"

#include <algorithm>
#include <cstddef>

void repairBox(const std::uint32_t* canvas, std::int32_t canvasWidth, std::int32_t canvasHeight, std::int32_t x0,
               std::int32_t y0, const Rect& r, std::uint32_t* buffer, std::int32_t bufferWidth, std::int32_t bufferHeight,
               std::int32_t scale)
{
    // Surface pixels that lie on the canvas and whose block lies in the buffer.
    std::int32_t left = std::max({r.left, -x0, 0});
    // With y0 = -10 the surface starts ten rows above the canvas: top is at least 10, so y0 + y
    // never falls below 0.
    std::int32_t top = std::max({r.top, -y0, 0});
    // The division rounds down: 101 buffer pixels at scale 2 hold 50 whole blocks.
    std::int32_t right = std::min({r.right, canvasWidth - x0, bufferWidth / scale});
    std::int32_t bottom = std::min({r.bottom, canvasHeight - y0, bufferHeight / scale});
    if (left >= right || top >= bottom)
        return;
    auto stride = static_cast<std::size_t>(bufferWidth);
    for (std::int32_t y = top; y < bottom; ++y) {
        const std::uint32_t* from = canvas + static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(canvasWidth) +
                                    static_cast<std::size_t>(x0 + left);
        std::uint32_t* to = buffer + static_cast<std::size_t>(y) * static_cast<std::size_t>(scale) * stride +
                            static_cast<std::size_t>(left) * static_cast<std::size_t>(scale);
        auto n = static_cast<std::size_t>(right - left);
        if (scale == 1) {
            std::copy_n(from, n, to);
            continue;
        }
        for (std::size_t i = 0; i < n; ++i)
            std::fill_n(to + i * static_cast<std::size_t>(scale), scale, from[i]);
        // The row just widened is copied to the scale - 1 rows below it, at scale 3 to two more.
        for (std::int32_t k = 1; k < scale; ++k)
            std::copy_n(to, n * static_cast<std::size_t>(scale), to + static_cast<std::size_t>(k) * stride);
    }
}
