// The canvas globals and the three store-only primitives. Shapes are clipped once per
// row: the visible part of each row is worked out first and then filled in one go, so a
// shape hanging off one side never wraps into the neighbouring row.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "world.h"

std::uint32_t* pixels = nullptr;
std::int32_t width = 0;
std::int32_t height = 0;
std::int32_t originX = 0;
std::int32_t originY = 0;
Present present = nullptr;

bool setScreen(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    originX = x;
    originY = y;
    width = w;
    height = h;
    return w > 0 && h > 0;
}

void forgetScreenWorld()
{
    flakes.clear();
    ledges.clear();
    scanIn = 0;
}

namespace {

// Stores colour into row y from x0 to x1 (exclusive), already clipped to the canvas.
void fillSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint32_t colour)
{
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::fill(row + x0, row + x1, colour);
}

// (dx·b)² + (dy·a)² ≤ (a·b)². The terms need up to 124 bits for semi-axes near the
// 32-bit limit, so they are compared in 128 bits; for every ellipse whose terms fit in
// 32 bits this is the same test.
bool insideEllipse(std::int64_t dx, std::int64_t dy, std::int64_t a, std::int64_t b)
{
    using Wide = unsigned __int128;
    auto square = [](std::int64_t v) {
        Wide u = static_cast<Wide>(v < 0 ? -v : v);
        return u * u;
    };
    return square(dx * b) + square(dy * a) <= square(a * b);
}

// The largest dx in 0..a with (dx, dy) inside the ellipse; dy lies in −b..b, so dx = 0
// always is.
std::int64_t halfWidth(std::int64_t dy, std::int64_t a, std::int64_t b)
{
    if (b == 0)
        return a;
    double q = static_cast<double>(b * b - dy * dy);
    auto w = static_cast<std::int64_t>(static_cast<double>(a) * std::sqrt(q) / static_cast<double>(b));
    w = std::clamp<std::int64_t>(w, 0, a);
    // The estimate is within one of the answer; settle it with the exact test.
    while (w < a && insideEllipse(w + 1, dy, a, b))
        ++w;
    while (w > 0 && !insideEllipse(w, dy, a, b))
        --w;
    return w;
}

}  // namespace

void putPixel(std::int32_t x, std::int32_t y, std::uint32_t colour)
{
    if (x >= 0 && x < width && y >= 0 && y < height)
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = colour;
}

void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour)
{
    std::int64_t x0 = std::max<std::int64_t>(x, 0);
    std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + w, width);
    std::int64_t y0 = std::max<std::int64_t>(y, 0);
    std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + h, height);
    if (x0 >= x1)
        return;
    for (std::int64_t row = y0; row < y1; ++row)
        fillSpan(row, x0, x1, colour);
}

void fillEllipse(std::int32_t cx, std::int32_t cy, std::int32_t a, std::int32_t b, std::uint32_t colour)
{
    if (a < 0 || b < 0)
        return;
    std::int64_t top = std::max<std::int64_t>(-std::int64_t{b}, -std::int64_t{cy});
    std::int64_t bottom = std::min<std::int64_t>(b, std::int64_t{height} - 1 - cy);
    for (std::int64_t dy = top; dy <= bottom; ++dy) {
        std::int64_t w = halfWidth(dy, a, b);
        std::int64_t x0 = std::max<std::int64_t>(std::int64_t{cx} - w, 0);
        std::int64_t x1 = std::min<std::int64_t>(std::int64_t{cx} + w + 1, width);
        if (x0 < x1)
            fillSpan(cy + dy, x0, x1, colour);
    }
}
