/*
 * Walks the shared world state and reports the first broken promise as text, changing nothing in
 * it. The number of flakes comes first, then each ledge by itself, then the ledges against one
 * another. The last pass relies on the one before it, which has already shown that each ledge ends
 * to the right of where it starts.
 */
#include "invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "canvas.h"
#include "world.h"

namespace {

std::string describe(std::size_t index, const Ledge& ledge)
{
    return "ledge " + std::to_string(index) + " (window " + std::to_string(ledge.window) + ", " +
           std::to_string(ledge.left) + ".." + std::to_string(ledge.right) + " at " + std::to_string(ledge.surface) +
           ")";
}

std::string brokenLedge(std::size_t index, const Ledge& ledge)
{
    std::string name = describe(index, ledge);
    // Widened before the subtraction, so edges far apart cannot overflow 32 bits.
    if (std::int64_t{ledge.right} - ledge.left < 28)
        return name + " is shorter than 28 pixels";
    // Without a canvas the world is kept as the last screen left it, until the next scan
    // finds no room for any ledge.
    bool canvas = width > 0 && height > 0;
    if (canvas && (ledge.left < 0 || ledge.right > width))
        return name + " leaves the canvas of width " + std::to_string(width);
    // Columns are 7 pixels wide and a partial one counts: a width of 28 gives 34 / 7 = 4, a width
    // of 29 gives 35 / 7 = 5.
    auto columns = static_cast<std::size_t>((ledge.right - ledge.left + 6) / 7);
    if (ledge.snow.size() != columns)
        return name + " has " + std::to_string(ledge.snow.size()) + " columns, not " + std::to_string(columns);
    // Written as a negated range because a NaN fails both comparisons and so is reported; depth <
    // 0 || depth > 15 would let it pass.
    for (float depth : ledge.snow)
        if (!(depth >= 0 && depth <= 15))
            return name + " has a column of depth " + std::to_string(depth);
    auto left = static_cast<float>(ledge.left);
    auto right = static_cast<float>(ledge.right);
    if (!(ledge.actor.x >= left && ledge.actor.x <= right))
        return name + " has its actor off the ledge at " + std::to_string(ledge.actor.x);
    if (ledge.oncoming && !(ledge.oncomingPlough.x >= left && ledge.oncomingPlough.x <= right))
        return name + " has its oncoming plough off the ledge at " + std::to_string(ledge.oncomingPlough.x);
    // 0 stands for no snowman. On the shortest ledge, 28 pixels, both bounds meet and only the
    // middle passes.
    if (ledge.snowmanX != 0 && (ledge.snowmanX < ledge.left + 14 || ledge.snowmanX > ledge.right - 14))
        return name + " has a snowman too near an end at " + std::to_string(ledge.snowmanX);
    if (!std::isfinite(ledge.actor.load) || !std::isfinite(ledge.oncomingPlough.load) || ledge.actor.load < 0 ||
        ledge.oncomingPlough.load < 0)
        return name + " carries a load that is not a finite amount";
    return {};
}

}  // namespace

std::string brokenInvariant()
{
    if (flakes.size() > 1000)
        return std::to_string(flakes.size()) + " flakes, more than 1000";
    for (std::size_t i = 0; i < ledges.size(); ++i) {
        std::string broken = brokenLedge(i, ledges[i]);
        if (!broken.empty())
            return broken;
    }
    // The pieces of one window's top edge never overlap. Keyed by the edge's row too: a
    // desktop may report one identifier for two windows at different heights.
    std::vector<std::size_t> order(ledges.size());
    // Indices are sorted, not the ledges, so the world keeps its order and the message names real
    // positions.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto key = [](const Ledge& l) { return std::make_tuple(l.window, l.rect.top, l.left); };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(ledges[a]) < key(ledges[b]); });
    // Neighbours are enough: in order of left edge, a ledge that reaches into a later one also
    // reaches into the next. Touching ends, as in 0..40 and 40..80, are allowed.
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Ledge& a = ledges[order[k - 1]];
        const Ledge& b = ledges[order[k]];
        if (a.window == b.window && a.rect.top == b.rect.top && b.left < a.right)
            return describe(order[k - 1], a) + " overlaps " + describe(order[k], b);
    }
    return {};
}
