// What a frame changed: every changed pixel is covered, nothing unchanged is sent when it
// costs more than it saves, and the pixels taken as shown are exactly the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "changes.h"

namespace {

constexpr std::int32_t w = 640, h = 360;

std::int64_t area(const Rect& r)
{
    return std::int64_t{r.right - r.left} * (r.bottom - r.top);
}

struct Scene {
    ChangeFinder finder;
    std::vector<std::uint32_t> canvas = std::vector<std::uint32_t>(std::size_t{w} * h, 0);
    std::vector<Rect> boxes;

    Scene() { resetChanges(finder, w, h); }
    void fill(Rect r, std::uint32_t colour)
    {
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x)
                canvas[std::size_t(y) * w + x] = colour;
    }
    void find()
    {
        Rect whole{0, 0, w, h};
        findChanges(finder, canvas.data(), &whole, 1, boxes);
    }
    bool covered(std::int32_t x, std::int32_t y) const
    {
        for (const Rect& b : boxes)
            if (b.left <= x && x < b.right && b.top <= y && y < b.bottom)
                return true;
        return false;
    }
};

TEST(Changes, NothingChangedSendsNothing)
{
    Scene s;
    s.find();
    EXPECT_TRUE(s.boxes.empty());
    s.fill({10, 10, 20, 20}, 0xff00ff00);
    s.find();
    ASSERT_EQ(s.boxes.size(), 1u);
    // The same pixels drawn again are no change.
    s.fill({10, 10, 20, 20}, 0xff00ff00);
    s.find();
    EXPECT_TRUE(s.boxes.empty());
}

TEST(Changes, BoxIsTightAroundTheChangeAcrossCells)
{
    Scene s;
    s.fill({30, 30, 35, 36}, 0xccb4c4cc);  // across the corner of four cells
    s.find();
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].left, 30);
    EXPECT_EQ(s.boxes[0].top, 30);
    EXPECT_EQ(s.boxes[0].right, 35);
    EXPECT_EQ(s.boxes[0].bottom, 36);
}

// Two small changes go as one request when the pixels between them cost less than a second
// request, else as two: near ones in any direction, ones side by side in a band even when
// they lie in cells the tree keeps apart. A third change far from both, in the corner, keeps
// the whole canvas from being the cheapest answer.
TEST(Changes, TwoChangesJoinWhenOneRequestCostsLess)
{
    struct Case {
        Rect a, b;
        std::size_t boxes;
    };
    const Case cases[] = {
        {{5, 5, 8, 8}, {600, 300, 603, 303}, 3},          // far apart
        {{5, 5, 8, 8}, {40, 5, 43, 8}, 2},                // near, same row
        {{5, 5, 8, 8}, {5, 40, 8, 43}, 2},                // near, same column
        {{300, 100, 305, 108}, {480, 100, 485, 108}, 2},  // side by side in a band, across the middle
        {{300, 100, 305, 108}, {630, 100, 635, 108}, 3},  // too far along the band
    };
    for (const Case& c : cases) {
        Scene s;
        s.fill(c.a, 1);
        s.fill(c.b, 1);
        s.fill({20, 340, 23, 343}, 1);
        s.find();
        EXPECT_EQ(s.boxes.size(), c.boxes) << c.a.left << "," << c.a.top << " and " << c.b.left << "," << c.b.top;
        EXPECT_TRUE(s.covered(c.a.left, c.a.top) && s.covered(c.b.right - 1, c.b.bottom - 1));
    }
}

// A change spread over the whole canvas goes in a few large boxes that cost no more than
// the whole canvas, not in one box per cell.
TEST(Changes, ChangeOverAllTheCanvasGoesInFewBoxes)
{
    Scene s;
    for (std::int32_t y = 0; y < h; y += 12)
        for (std::int32_t x = 0; x < w; x += 12)
            s.fill({x, y, x + 3, y + 3}, 7);
    s.find();
    EXPECT_LE(s.boxes.size(), 4u);
    std::int64_t sent = 0;
    for (const Rect& b : s.boxes)
        sent += area(b) + requestPrice;
    EXPECT_LE(sent, std::int64_t{w} * h + requestPrice);
}

// Random frames of flakes moving: after each frame, every changed pixel lies in a box and
// the pixels taken as shown are the canvas, so the screen ends up exactly as presented whole.
TEST(Changes, RandomFramesCoverEveryChangeAndShowTheCanvas)
{
    Scene s;
    std::mt19937 random(7);
    std::vector<std::uint32_t> before = s.canvas;
    for (int frame = 0; frame < 40; ++frame) {
        std::fill(s.canvas.begin(), s.canvas.end(), 0u);
        int flakes = frame % 10 == 0 ? 2000 : 60;
        for (int k = 0; k < flakes; ++k) {
            std::int32_t x = static_cast<std::int32_t>(random() % (w - 5)), y = static_cast<std::int32_t>(random() % (h - 5));
            s.fill({x, y, x + 5, y + 5}, 0xccb4c4cc);
        }
        s.find();
        std::int64_t sent = 0;
        for (const Rect& b : s.boxes)
            sent += area(b) + requestPrice;
        EXPECT_LE(sent, std::int64_t{w} * h + requestPrice) << "frame " << frame;
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) {
                if (s.canvas[std::size_t(y) * w + x] != before[std::size_t(y) * w + x]) {
                    ASSERT_TRUE(s.covered(x, y)) << "frame " << frame << " pixel " << x << "," << y;
                }
            }
        ASSERT_TRUE(std::equal(s.canvas.begin(), s.canvas.end(), s.finder.shown.begin(), s.finder.shown.end()))
            << "frame " << frame;
        before = s.canvas;
    }
}

// Boxes grow to whole bands and those sharing their rows join when the gap is cheap, so the
// damaged region stays one rectangle per box; every box keeps covering what it covered.
TEST(Changes, BoxesAlignToBandsAndJoinAlongThem)
{
    static_assert(bandHeight == 8);
    constexpr std::int32_t height = 357;  // not a whole number of bands
    struct Case {
        const char* what;
        std::vector<Rect> boxes, aligned;
    };
    const Case cases[] = {
        {"inside one band", {{5, 42, 10, 45}}, {{5, 40, 10, 48}}},
        {"on band edges already", {{5, 32, 10, 48}}, {{5, 32, 10, 48}}},
        {"across a band edge", {{5, 60, 10, 70}}, {{5, 56, 10, 72}}},
        {"the last band ends at the bottom", {{5, 354, 10, 356}}, {{5, 352, 10, 357}}},
        {"a gap a request's worth", {{0, 2, 10, 5}, {266, 3, 270, 7}}, {{0, 0, 270, 8}}},
        {"a gap one column more", {{0, 2, 10, 5}, {267, 3, 270, 7}}, {{0, 0, 10, 8}, {267, 0, 270, 8}}},
        {"overlapping, given out of order", {{50, 20, 90, 22}, {10, 18, 60, 23}}, {{10, 16, 90, 24}}},
        {"different rows stay apart", {{0, 2, 10, 5}, {12, 6, 20, 12}}, {{0, 0, 10, 8}, {12, 0, 20, 16}}},
    };
    for (const Case& c : cases) {
        std::vector<Rect> boxes = c.boxes;
        alignToBands(boxes, height);
        ASSERT_EQ(boxes.size(), c.aligned.size()) << c.what;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Rect &got = boxes[i], &want = c.aligned[i];
            EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right && got.bottom == want.bottom)
                << c.what << ": box " << i << " is " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
        }
    }
}

TEST(Changes, OnlyTheGivenAreasAreCompared)
{
    Scene s;
    s.fill({100, 100, 110, 110}, 3);
    s.fill({300, 200, 310, 210}, 3);
    Rect area{90, 90, 120, 120};
    findChanges(s.finder, s.canvas.data(), &area, 1, s.boxes);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].left, 100);
    EXPECT_EQ(s.finder.shown[std::size_t(205) * w + 305], 0u);
}

}  // namespace
