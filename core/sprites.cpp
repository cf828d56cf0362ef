// The ground actors: a snowplough or a person with a shovel, standing on a ledge's snow
// line, and the heap of snow pushed ahead of either. Fixed pixel art, one sprite pixel per
// canvas pixel; the drawing order is the layering.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "paint.h"
#include "palette.h"

namespace {

// Only the blade follows the direction; the cab sits one column left of x either way.
void drawPlough(std::int32_t x, std::int32_t y, std::int32_t d, std::uint64_t now)
{
    fillRect(x - 12, y - 9, 24, 5, ploughBody);
    fillRect(x - 7, y - 18, 13, 10, ploughCab);
    fillRect(x - 5, y - 16, 9, 5, cabWindow);
    fillRect(d < 0 ? x - 16 : x + 12, y - 9, 4, 8, ploughBlade);
    for (std::int32_t wheel : {x - 7, x, x + 7})
        fillEllipse(wheel, y - 4, 3, 3, navy);
    if ((now / 240) % 2 == 0)  // 240 ms lit, 240 ms dark
        fillRect(x - 2, y - 21, 5, 3, beacon);
}

void drawFigure(const Actor& actor, std::int32_t x, std::int32_t y, std::int32_t d, std::uint64_t now, Shovel shovel)
{
    // Wall-clock animation in double precision; the truncation holds the legs together
    // while |sin| < 1/3.
    std::int32_t s = actor.wait > 0
                         ? 1
                         : static_cast<std::int32_t>(3.0 * std::sin(static_cast<double>(now) / 55.0));
    fillRect(x - 3 + s, y - 7, 2, 7, legs);
    fillRect(x + 2 - s, y - 7, 2, 7, legs);
    fillRect(x - 4, y - 17, 9, 11, pink);
    fillEllipse(x, y - 21, 4, 4, skin);
    fillRect(x - 4, y - 26, 9, 4, hat);

    std::int32_t v = 0;
    if (shovel != Shovel::still)
        v = static_cast<std::int32_t>(4.0 * std::sin(static_cast<double>(now) / 72.0));
    std::int32_t t = y + v;
    std::uint32_t colour = shovel == Shovel::crash ? crashShovel : shovelColour;
    for (std::int32_t j = 0; j < 8; ++j)
        fillRect(x + d * (3 + j), t - 9 + j, 2, 2, colour);
    fillRect(d < 0 ? x - 12 : x + 8, t - 4, 5, 3, colour);
}

// Grows with the square root of the load and stops growing at k = 11.
void drawHeap(float load, std::int32_t x, std::int32_t y, std::int32_t d)
{
    float k = std::sqrt(load) * 1.6f;
    std::int32_t a = (k >= 11.0f ? 11 : static_cast<std::int32_t>(k)) + 2;
    std::int32_t b = a / 2;
    fillEllipse(x + (b + 12) * d, y - b, a, b, heap);
}

}  // namespace

void drawActor(const Actor& actor, std::int32_t surface, std::uint64_t now, Shovel shovel)
{
    auto x = static_cast<std::int32_t>(actor.x);
    std::int32_t d = actor.direction;
    if (actor.shoveller)
        drawFigure(actor, x, surface, d, now, shovel);
    else
        drawPlough(x, surface, d, now);
    if (actor.load > 0)
        drawHeap(actor.load, x, surface, d);
}
