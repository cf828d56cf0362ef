// The canvas globals and the three store-only primitives. Shapes are clipped once per
// row: the visible part of each row is worked out first and then filled in one go, so a
// shape hanging off one side never wraps into the neighbouring row.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "world.h"

std::uint32_t* pixels = nullptr;
std::int32_t width = 0;
std::int32_t height = 0;
std::int32_t originX = 0;
std::int32_t originY = 0;
Present present = nullptr;

namespace {

// What the shapes since the last frame began have written, as a short list of rectangles:
// the next frame clears only those, so a frame costs what it draws rather than the whole
// canvas. A rectangle may take in a neighbour when the union stays at most twice the area
// the two really cover, which keeps the list short (a snow bank, a sprite) without clearing
// much more than was drawn. Fixed storage: painting never allocates.
struct Area {
    std::int64_t x0, y0, x1, y1;  // exclusive ends
    std::int64_t covered;         // pixels of the shapes merged into it
};

constexpr std::size_t maxAreas = 16384;
Area areas[maxAreas];
std::size_t areaCount = 0;
bool areasLost = false;  // more shapes than the list holds: clear everything next frame

// The canvas the list describes; anything else needs a full clear.
const std::uint32_t* framePixels = nullptr;
std::int32_t frameWidth = 0;
std::int32_t frameHeight = 0;
bool frameKnown = false;

void markWritten(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t covered)
{
    if (areaCount > 0) {
        Area& last = areas[areaCount - 1];
        std::int64_t ux0 = std::min(last.x0, x0), uy0 = std::min(last.y0, y0);
        std::int64_t ux1 = std::max(last.x1, x1), uy1 = std::max(last.y1, y1);
        if ((ux1 - ux0) * (uy1 - uy0) <= 2 * (last.covered + covered)) {
            last = {ux0, uy0, ux1, uy1, last.covered + covered};
            return;
        }
    }
    if (areaCount == maxAreas) {
        areasLost = true;
        return;
    }
    areas[areaCount++] = {x0, y0, x1, y1, covered};
}

void store2(std::uint32_t* p, std::uint64_t pair)
{
    std::memcpy(p, &pair, sizeof pair);
}

// Stores colour into n words from p. Most spans are a few words long (flakes, sprites, the
// bank's short runs): those take two to four overlapping two-word stores and no loop, so
// no mispredicted loop exit.
void fillWords(std::uint32_t* p, std::size_t n, std::uint32_t colour)
{
    std::uint64_t pair = (std::uint64_t{colour} << 32) | colour;
    if (n <= 1) {
        if (n == 1)
            p[0] = colour;
    } else if (n <= 4) {
        store2(p, pair);
        store2(p + n - 2, pair);
    } else if (n <= 8) {
        store2(p, pair);
        store2(p + 2, pair);
        store2(p + n - 4, pair);
        store2(p + n - 2, pair);
    } else if (colour == 0) {
        std::memset(p, 0, n * sizeof *p);
    } else {
        // A plain word loop is not vectorised at -O2; two words per store at least.
        std::size_t i = 0;
        for (; i + 2 <= n; i += 2)
            store2(p + i, pair);
        if (i < n)
            p[i] = colour;
    }
}

// Stores colour into row y from x0 to x1 (exclusive), already clipped to the canvas.
void fillSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint32_t colour)
{
    fillWords(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x0,
              static_cast<std::size_t>(x1 - x0), colour);
}

// (dx·b)² + (dy·a)² ≤ (a·b)². Semi-axes below 2^15 keep every term within 64 bits; larger
// ones need up to 124 bits, so they are compared in 128. Wherever the terms fit in 32 bits
// this is the same test.
bool insideEllipse(std::int64_t dx, std::int64_t dy, std::int64_t a, std::int64_t b)
{
    if (a < 32768 && b < 32768)
        return (dx * b) * (dx * b) + (dy * a) * (dy * a) <= (a * b) * (a * b);
    using Wide = unsigned __int128;
    auto square = [](std::int64_t v) {
        Wide u = static_cast<Wide>(v < 0 ? -v : v);
        return u * u;
    };
    return square(dx * b) + square(dy * a) <= square(a * b);
}

// The largest dx in 0..a with (dx, dy) inside the ellipse, found by walking from a guess:
// in a row the inside is one run -w..w, and dx = 0 always belongs to it as dy lies in −b..b.
std::int64_t settleHalfWidth(std::int64_t w, std::int64_t dy, std::int64_t a, std::int64_t b)
{
    while (w < a && insideEllipse(w + 1, dy, a, b))
        ++w;
    while (w > 0 && !insideEllipse(w, dy, a, b))
        --w;
    return w;
}

// A first guess for the row's half-width, within one of the answer.
std::int64_t guessHalfWidth(std::int64_t dy, std::int64_t a, std::int64_t b)
{
    if (b == 0)
        return a;
    double q = static_cast<double>(b * b - dy * dy);
    auto w = static_cast<std::int64_t>(static_cast<double>(a) * std::sqrt(q) / static_cast<double>(b));
    return std::clamp<std::int64_t>(w, 0, a);
}

// Every sprite, flake and the sleigh use semi-axes below 32: their row widths are worked
// out once and then looked up.
constexpr std::int64_t tabled = 32;
std::uint8_t tableWidths[tabled][tabled][tabled];  // [a][b][|dy|]
bool tableReady[tabled][tabled];

std::int64_t rowHalfWidth(std::int64_t dy, std::int64_t a, std::int64_t b)
{
    if (a >= tabled || b >= tabled)
        return settleHalfWidth(guessHalfWidth(dy, a, b), dy, a, b);
    if (!tableReady[a][b]) {
        for (std::int64_t row = 0; row <= b; ++row)
            tableWidths[a][b][row] = static_cast<std::uint8_t>(settleHalfWidth(guessHalfWidth(row, a, b), row, a, b));
        tableReady[a][b] = true;
    }
    return tableWidths[a][b][dy < 0 ? -dy : dy];
}

}  // namespace

bool setScreen(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    originX = x;
    originY = y;
    width = w;
    height = h;
    frameKnown = false;  // whatever the new canvas holds, the first frame clears it all
    return w > 0 && h > 0;
}

void forgetScreenWorld()
{
    flakes.clear();
    ledges.clear();
    scanIn = 0;
}

void rebuildCanvas(std::vector<std::uint32_t>& memory, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    pixels = nullptr;
    if (!setScreen(x, y, w, h))
        return;
    memory.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    pixels = memory.data();
    forgetScreenWorld();
}

void putPixel(std::int32_t x, std::int32_t y, std::uint32_t colour)
{
    if (x >= 0 && x < width && y >= 0 && y < height) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = colour;
        markWritten(x, y, std::int64_t{x} + 1, std::int64_t{y} + 1, 1);
    }
}

void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour)
{
    std::int64_t x0 = std::max<std::int64_t>(x, 0);
    std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + w, width);
    std::int64_t y0 = std::max<std::int64_t>(y, 0);
    std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + h, height);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (std::int64_t row = y0; row < y1; ++row)
        fillSpan(row, x0, x1, colour);
    markWritten(x0, y0, x1, y1, (x1 - x0) * (y1 - y0));
}

void fillEllipse(std::int32_t cx, std::int32_t cy, std::int32_t a, std::int32_t b, std::uint32_t colour)
{
    if (a < 0 || b < 0)
        return;
    std::int64_t top = std::max<std::int64_t>(-std::int64_t{b}, -std::int64_t{cy});
    std::int64_t bottom = std::min<std::int64_t>(b, std::int64_t{height} - 1 - cy);
    std::int64_t left = width, right = 0, first = 0, last = 0, covered = 0;
    for (std::int64_t dy = top; dy <= bottom; ++dy) {
        std::int64_t w = rowHalfWidth(dy, a, b);
        std::int64_t x0 = std::max<std::int64_t>(std::int64_t{cx} - w, 0);
        std::int64_t x1 = std::min<std::int64_t>(std::int64_t{cx} + w + 1, width);
        if (x0 >= x1)
            continue;
        fillSpan(cy + dy, x0, x1, colour);
        if (covered == 0)
            first = cy + dy;
        last = cy + dy;
        left = std::min(left, x0);
        right = std::max(right, x1);
        covered += x1 - x0;
    }
    if (covered > 0)
        markWritten(left, first, right, last + 1, covered);
}

void beginFrame()
{
    bool full = !frameKnown || areasLost || pixels != framePixels || width != frameWidth || height != frameHeight;
    if (!full) {
        for (std::size_t i = 0; i < areaCount; ++i) {
            const Area& area = areas[i];
            for (std::int64_t row = area.y0; row < area.y1; ++row)
                fillSpan(row, area.x0, area.x1, 0);
        }
        // Now every word is 0 unless the host wrote the canvas itself (new memory at the old
        // address, say). A sparse probe notices that; the full clear puts it right.
        for (std::int32_t y = 0; y < height && !full; y += 61)
            for (std::int32_t x = 0; x < width; x += 251)
                if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]) {
                    full = true;
                    break;
                }
    }
    if (full)
        std::fill_n(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    areaCount = 0;
    areasLost = false;
    framePixels = pixels;
    frameWidth = width;
    frameHeight = height;
    frameKnown = true;
}
