// A rectangle of screen or canvas pixels, right and bottom exclusive, and what the hosts
// work out with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline bool operator!=(const Rect& a, const Rect& b)
{
    return !(a == b);
}

// No pixel inside.
inline bool empty(const Rect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// In 64 bits: a side across the 32-bit space does not fit in 32.
inline std::int64_t area(const Rect& r)
{
    return empty(r) ? 0 : (std::int64_t{r.right} - r.left) * (std::int64_t{r.bottom} - r.top);
}

// The box around both; an empty one adds nothing to it.
inline Rect unite(const Rect& a, const Rect& b)
{
    if (empty(a))
        return b;
    if (empty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Edges worked out in 64 bits become `rect` when all four fit the 32-bit screen space; an
// answer far outside it is one nobody can draw: false, and `rect` is left as it was.
inline bool fitRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Rect& rect)
{
    for (std::int64_t v : {left, top, right, bottom})
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
    rect = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
            static_cast<std::int32_t>(bottom)};
    return true;
}
