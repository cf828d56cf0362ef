// What changed on a surface, kept per cell of a fixed grid as the box of the changes inside
// it: adding a rectangle costs the cells it touches, however many rectangles came before,
// and repairing a buffer copies each cell's box. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rect.h"

// wlroots repaints the bounding box of a surface's damage once it has more rectangles
// than this.
inline constexpr std::size_t compositorDamageLimit = 20;

struct DamageGrid {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Rect> cells;         // per cell: the box of what changed in it, empty if nothing
    std::vector<std::size_t> dirty;  // the cells with a box
};

// A surface of this size on which nothing changed yet.
void resetDamage(DamageGrid& grid, std::int32_t width, std::int32_t height);
// Everything changed (new memory, a new canvas, a buffer not shown yet).
void damageAll(DamageGrid& grid);
// `r` changed; clipped to the surface.
void addDamage(DamageGrid& grid, const Rect& r);
void clearDamage(DamageGrid& grid);
bool damaged(const DamageGrid& grid);

// The cells' boxes, one rectangle each.
void damageBoxes(const DamageGrid& grid, std::vector<Rect>& boxes);
// At most `limit` rectangles covering every change: the cells' boxes when there are few
// enough, else one box per row of cells, neighbouring rows joined where that adds the least
// area. Rows never overlap, so the compositor's region keeps exactly these rectangles and
// never falls back to the bounding box, which covers at least as much.
void fewRects(const DamageGrid& grid, std::size_t limit, std::vector<Rect>& rects);
