/*
 * Records changes as one bounding box per 64-pixel cell, with a list of the cells in use so that
 * clearing and listing skip the untouched ones. An index stands in that list once exactly when its
 * cell's box is not empty, and adding and clearing keep the two in step. The grid must be sized
 * before changes are added, since they are clipped to its size.
 */
#include "damage.h"

#include <algorithm>

namespace {

// A flake touches one cell, rarely four; a row of cells is a band a damage rectangle may
// cover without taking in much else.
constexpr std::int32_t cell = 64;

std::int32_t columnsOf(const DamageGrid& g)
{
    // Rounded up: a width of 130 gives 3 columns, the last covering 2 pixels.
    return (g.width + cell - 1) / cell;
}

}  // namespace

void resetDamage(DamageGrid& g, std::int32_t width, std::int32_t height)
{
    g.width = std::max(width, 0);
    g.height = std::max(height, 0);
    g.cells.assign(static_cast<std::size_t>(columnsOf(g)) * static_cast<std::size_t>((g.height + cell - 1) / cell),
                   Rect{});
    g.dirty.clear();
}

void damageAll(DamageGrid& g)
{
    addDamage(g, Rect{0, 0, g.width, g.height});
}

void addDamage(DamageGrid& g, const Rect& r)
{
    Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g.width), std::min(r.bottom, g.height)};
    if (empty(c))
        return;
    std::int32_t columns = columnsOf(g);
    for (std::int32_t cy = c.top / cell; cy * cell < c.bottom; ++cy)
        for (std::int32_t cx = c.left / cell; cx * cell < c.right; ++cx) {
            // A change across x 60..70 is split into 60..64 for the first column and 64..70 for
            // the second.
            Rect part{std::max(c.left, cx * cell), std::max(c.top, cy * cell), std::min(c.right, (cx + 1) * cell),
                      std::min(c.bottom, (cy + 1) * cell)};
            std::size_t index = static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(cx);
            Rect& box = g.cells[index];
            if (empty(box))
                g.dirty.push_back(index);
            box = unite(box, part);
        }
}

void clearDamage(DamageGrid& g)
{
    for (std::size_t index : g.dirty)
        g.cells[index] = Rect{};
    g.dirty.clear();
}

bool damaged(const DamageGrid& g)
{
    return !g.dirty.empty();
}

void damageBoxes(const DamageGrid& g, std::vector<Rect>& boxes)
{
    boxes.clear();
    for (std::size_t index : g.dirty)
        boxes.push_back(g.cells[index]);
}

void fewRects(const DamageGrid& g, std::size_t limit, std::vector<Rect>& rects)
{
    damageBoxes(g, rects);
    if (rects.size() <= limit || limit == 0)
        return;
    // One box per row of cells, top to bottom.
    std::vector<std::size_t> order(g.dirty);
    // Indices run row by row, so sorting brings the cells of one row together.
    std::sort(order.begin(), order.end());
    auto columns = static_cast<std::size_t>(columnsOf(g));
    rects.clear();
    std::size_t row = SIZE_MAX;
    for (std::size_t index : order) {
        if (index / columns != row) {
            row = index / columns;
            rects.push_back(Rect{});
        }
        rects.back() = unite(rects.back(), g.cells[index]);
    }
    // Join the neighbouring pair whose joint box adds the least area until few enough.
    while (rects.size() > limit) {
        std::size_t best = 0;
        std::int64_t bestAdded = INT64_MAX;
        for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
            // Two boxes from the left edge in adjoining rows, 10 and 100 wide and 64 high, give
            // 12800 - 640 - 6400 = 5760 added.
            std::int64_t added = area(unite(rects[i], rects[i + 1])) - area(rects[i]) - area(rects[i + 1]);
            if (added < bestAdded) {
                bestAdded = added;
                best = i;
            }
        }
        // Joined in place, which keeps the list top to bottom. Each pass removes one rectangle,
        // and as the limit is at least 1 here, there is a pair to join.
        rects[best] = unite(rects[best], rects[best + 1]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
}
