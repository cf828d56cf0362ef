// The Wayland presentation's record of what changed and the repair of a buffer from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "damage.h"
#include "repair.h"

namespace {

bool covers(const std::vector<Rect>& rects, std::int32_t x, std::int32_t y)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

}  // namespace

// Every changed pixel stays covered, nothing outside the surface is named, and the boxes
// stay as tight as the cells allow.
TEST(DamageGrid, CoversWhatChangedClippedToTheSurface)
{
    DamageGrid g;
    resetDamage(g, 300, 200);
    EXPECT_FALSE(damaged(g));
    std::vector<Rect> changed{{10, 10, 15, 15}, {130, 130, 140, 140}, {-20, 190, 5, 260}, {290, -5, 400, 3}, {50, 50, 50, 80}};
    for (const Rect& r : changed)
        addDamage(g, r);
    std::vector<Rect> boxes;
    damageBoxes(g, boxes);
    for (const Rect& b : boxes) {
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.right, 300);
        EXPECT_LE(b.bottom, 200);
    }
    for (const Rect& r : changed)
        for (std::int32_t y = std::max(r.top, 0); y < std::min(r.bottom, 200); ++y)
            for (std::int32_t x = std::max(r.left, 0); x < std::min(r.right, 300); ++x)
                EXPECT_TRUE(covers(boxes, x, y)) << x << "," << y;
    std::int64_t total = 0;
    for (const Rect& b : boxes)
        total += area(b);
    // 25 + 100 (across four cells) + 50 + 30; the empty rectangle adds nothing.
    EXPECT_EQ(total, 205);
    clearDamage(g);
    EXPECT_FALSE(damaged(g));
    damageBoxes(g, boxes);
    EXPECT_TRUE(boxes.empty());
}

// Past the compositor's limit the rectangles become rows of cells, joined where that adds
// least, never more than the limit and never more area than the bounding box.
TEST(DamageGrid, FewRectsStaysUnderTheLimit)
{
    struct Case {
        std::int32_t flakes;
        std::size_t limit;
    };
    for (Case c : {Case{5, 20}, Case{40, 20}, Case{300, 20}, Case{300, 3}}) {
        DamageGrid g;
        resetDamage(g, 1600, 900);
        std::vector<Rect> changed;
        std::uint32_t seed = 12345;
        for (std::int32_t i = 0; i < c.flakes; ++i) {
            seed = seed * 1103515245u + 12345u;
            auto x = static_cast<std::int32_t>(seed >> 8) % 1590;
            seed = seed * 1103515245u + 12345u;
            auto y = static_cast<std::int32_t>(seed >> 8) % 890;
            changed.push_back({x, y, x + 5, y + 5});
            addDamage(g, changed.back());
        }
        std::vector<Rect> rects;
        fewRects(g, c.limit, rects);
        EXPECT_LE(rects.size(), c.limit);
        Rect box;
        for (const Rect& r : changed)
            box = unite(box, r);
        std::int64_t total = 0;
        for (const Rect& r : rects)
            total += area(r);
        EXPECT_LE(total, area(box));
        for (const Rect& r : changed)
            EXPECT_TRUE(covers(rects, r.left, r.top) && covers(rects, r.right - 1, r.bottom - 1));
        if (c.flakes == 5) {
            EXPECT_EQ(total, 5 * 25);  // few enough: the cells' own boxes
        }
    }
}

// Each canvas word becomes a scale x scale block at the surface's place; words outside the
// box, the canvas or the buffer stay untouched.
TEST(Repair, CopiesTheBoxScaled)
{
    const std::int32_t cw = 8, ch = 6;
    std::vector<std::uint32_t> canvas(cw * ch);
    for (std::size_t i = 0; i < canvas.size(); ++i)
        canvas[i] = 0x80000000u + static_cast<std::uint32_t>(i);
    for (std::int32_t scale : {1, 2, 3}) {
        // A surface at canvas (4, 2) of 4 x 4, its buffer one block short on the right.
        const std::int32_t bw = 4 * scale - scale, bh = 4 * scale;
        std::vector<std::uint32_t> buffer(static_cast<std::size_t>(bw * bh), 7);
        repairBox(canvas.data(), cw, ch, 4, 2, Rect{1, 1, 10, 10}, buffer.data(), bw, bh, scale);
        for (std::int32_t y = 0; y < bh; ++y)
            for (std::int32_t x = 0; x < bw; ++x) {
                std::int32_t sx = x / scale, sy = y / scale;
                bool inside = sx >= 1 && sy >= 1 && 2 + sy < ch;
                std::uint32_t want = inside ? canvas[static_cast<std::size_t>((2 + sy) * cw + 4 + sx)] : 7u;
                EXPECT_EQ(buffer[static_cast<std::size_t>(y * bw + x)], want) << scale << ": " << x << "," << y;
            }
    }
}
