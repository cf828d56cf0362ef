// The rectangle sums the hosts share: empty rectangles count for nothing, sides across the
// whole 32-bit space do not overflow, and nothing past it is taken.
#include <gtest/gtest.h>

#include <climits>

#include "rect.h"

namespace {

TEST(RectSums, AreaAndUnion)
{
    const Rect box{10, 20, 30, 60};
    struct Case { Rect r; std::int64_t area; };
    for (Case c : {Case{box, 800}, Case{{5, 5, 5, 9}, 0}, Case{{9, 9, 5, 5}, 0},
                   Case{{INT32_MIN, -1, INT32_MAX, 1}, 2 * std::int64_t{UINT32_MAX}}})
        EXPECT_EQ(area(c.r), c.area) << c.r.left << "," << c.r.top << " " << c.r.right << "," << c.r.bottom;

    EXPECT_EQ(unite(box, Rect{25, 0, 40, 30}), (Rect{10, 0, 40, 60}));
    // An empty rectangle, wherever it lies, leaves the other as it is.
    EXPECT_EQ(unite(Rect{}, box), box);
    EXPECT_EQ(unite(box, Rect{100, 100, 90, 90}), box);
    EXPECT_EQ(unite(Rect{0, 0, 1, 1}, box), (Rect{0, 0, 30, 60}));
}

TEST(RectSums, FitRectTakesTheWhole32BitSpaceAndNothingPast)
{
    constexpr std::int64_t low = INT32_MIN, high = INT32_MAX;
    struct Case { std::int64_t left, top, right, bottom; bool fits; };
    for (Case c : {Case{low, low, high, high, true}, Case{-5, 0, 10, 10, true}, Case{low - 1, 0, 10, 10, false},
                   Case{0, low - 1, 10, 10, false}, Case{0, 0, high + 1, 10, false}, Case{0, 0, 10, high + 1, false}}) {
        Rect r{1, 2, 3, 4};
        EXPECT_EQ(fitRect(c.left, c.top, c.right, c.bottom, r), c.fits) << c.left << "," << c.top;
        Rect expected = c.fits ? Rect{static_cast<std::int32_t>(c.left), static_cast<std::int32_t>(c.top),
                                      static_cast<std::int32_t>(c.right), static_cast<std::int32_t>(c.bottom)}
                               : Rect{1, 2, 3, 4};
        EXPECT_EQ(r, expected);
    }
}

}  // namespace
