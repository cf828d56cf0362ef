// The canvas globals and the store-only primitives. Shapes are clipped once per
// row: the visible part of each row is worked out first and then filled in one go, so a
// shape hanging off one side never wraps into the neighbouring row.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::uint32_t* pixels = nullptr;
std::vector<Rect> shownAreas;

namespace {

// What the shapes since the last frame began have written, as a short list of rectangles:
// the next frame clears only those, so a frame costs what it draws rather than the whole
// canvas. A rectangle may take in a neighbour when the union stays at most twice the area
// the two really cover, which keeps the list short (a snow bank, a sprite) without clearing
// much more than was drawn. Fixed storage: painting never allocates.
//
// The list follows the previous frame's in one array, so that together they are what the
// presentation needs: the areas cleared and the areas drawn.
constexpr std::size_t maxAreas = 16384;
Rect changes[2 * maxAreas];
std::size_t clearedCount = 0;  // changes[0, clearedCount): the previous frame's areas
std::size_t areaCount = 0;     // then this frame's
std::int64_t covered[maxAreas];  // pixels of the shapes merged into each of this frame's
bool areasLost = false;  // more shapes than the list holds: clear everything next frame
bool clearedAll = false;  // this frame began with a full clear

// The canvas the list describes; anything else needs a full clear.
const std::uint32_t* framePixels = nullptr;
std::int32_t frameWidth = 0;
std::int32_t frameHeight = 0;
bool frameKnown = false;

Rect* areas()
{
    return changes + clearedCount;
}

void markWritten(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int64_t pixelCount)
{
    if (areaCount > 0) {
        Rect& last = areas()[areaCount - 1];
        std::int32_t ux0 = std::min(last.left, x0), uy0 = std::min(last.top, y0);
        std::int32_t ux1 = std::max(last.right, x1), uy1 = std::max(last.bottom, y1);
        std::int64_t both = covered[areaCount - 1] + pixelCount;
        if (std::int64_t{ux1 - ux0} * (uy1 - uy0) <= 2 * both) {
            last = {ux0, uy0, ux1, uy1};
            covered[areaCount - 1] = both;
            return;
        }
    }
    if (areaCount == maxAreas) {
        areasLost = true;
        return;
    }
    areas()[areaCount] = {x0, y0, x1, y1};
    covered[areaCount++] = pixelCount;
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

// Stores colour into row y from x0 to x1 (exclusive), already clipped to the canvas: into
// its shown parts when some of the canvas is unseen.
void fillSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint32_t colour)
{
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (shownAreas.empty()) {
        fillWords(row + x0, static_cast<std::size_t>(x1 - x0), colour);
        return;
    }
    for (const Rect& area : shownAreas) {
        if (y < area.top || y >= area.bottom)
            continue;
        std::int64_t from = std::max<std::int64_t>(x0, area.left), to = std::min<std::int64_t>(x1, area.right);
        if (from < to)
            fillWords(row + from, static_cast<std::size_t>(to - from), colour);
    }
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

Rect clipped(const Rect& r)
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

// Whether a sparse probe of r (points 61 rows and 251 columns apart on the canvas) finds a
// word that is not 0.
bool probeFinds(const Rect& r)
{
    for (std::int32_t y = (r.top + 60) / 61 * 61; y < r.bottom; y += 61)
        for (std::int32_t x = (r.left + 250) / 251 * 251; x < r.right; x += 251)
            if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)])
                return true;
    return false;
}

// Words the host wrote itself (new memory at the old address, say), where they are seen.
bool hostWrote()
{
    if (shownAreas.empty())
        return probeFinds({0, 0, width, height});
    return std::any_of(shownAreas.begin(), shownAreas.end(), [](const Rect& a) { return probeFinds(clipped(a)); });
}

void clearShown()
{
    if (shownAreas.empty()) {
        std::fill_n(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        return;
    }
    for (const Rect& area : shownAreas) {
        Rect part = clipped(area);
        for (std::int64_t row = part.top; row < part.bottom && part.left < part.right; ++row)
            fillWords(pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + part.left,
                      static_cast<std::size_t>(part.right - part.left), 0);
    }
}

}  // namespace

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
    // Clipped to the canvas, so within 32 bits.
    markWritten(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1),
                static_cast<std::int32_t>(y1), (x1 - x0) * (y1 - y0));
}

void fillEllipse(std::int32_t cx, std::int32_t cy, std::int32_t a, std::int32_t b, std::uint32_t colour)
{
    if (a < 0 || b < 0)
        return;
    std::int64_t top = std::max<std::int64_t>(-std::int64_t{b}, -std::int64_t{cy});
    std::int64_t bottom = std::min<std::int64_t>(b, std::int64_t{height} - 1 - cy);
    std::int64_t left = width, right = 0, first = 0, last = 0, drawn = 0;
    for (std::int64_t dy = top; dy <= bottom; ++dy) {
        std::int64_t w = rowHalfWidth(dy, a, b);
        std::int64_t x0 = std::max<std::int64_t>(std::int64_t{cx} - w, 0);
        std::int64_t x1 = std::min<std::int64_t>(std::int64_t{cx} + w + 1, width);
        if (x0 >= x1)
            continue;
        fillSpan(cy + dy, x0, x1, colour);
        if (drawn == 0)
            first = cy + dy;
        last = cy + dy;
        left = std::min(left, x0);
        right = std::max(right, x1);
        drawn += x1 - x0;
    }
    if (drawn > 0)
        markWritten(static_cast<std::int32_t>(left), static_cast<std::int32_t>(first),
                    static_cast<std::int32_t>(right), static_cast<std::int32_t>(last + 1), drawn);
}

void beginFrame()
{
    bool full = !frameKnown || areasLost || pixels != framePixels || width != frameWidth || height != frameHeight;
    if (!full) {
        for (std::size_t i = 0; i < areaCount; ++i) {
            const Rect& area = areas()[i];
            for (std::int64_t row = area.top; row < area.bottom; ++row)
                fillSpan(row, area.left, area.right, 0);
        }
        // Now every word is 0 unless the host wrote the canvas itself; the full clear puts
        // that right.
        full = hostWrote();
    }
    if (full) {
        clearShown();
        clearedCount = 0;
    } else {
        // The areas just cleared move to the front, ahead of this frame's.
        std::memmove(changes, areas(), areaCount * sizeof(Rect));
        clearedCount = areaCount;
    }
    clearedAll = full;
    areaCount = 0;
    areasLost = false;
    framePixels = pixels;
    frameWidth = width;
    frameHeight = height;
    frameKnown = true;
}

void forgetFrame()
{
    frameKnown = false;
}

Changes frameChanges()
{
    if (clearedAll || areasLost) {
        static Rect whole;
        whole = {0, 0, width, height};
        return {&whole, 1};
    }
    return {changes, clearedCount + areaCount};
}
