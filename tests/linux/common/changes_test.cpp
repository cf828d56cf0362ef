// What a frame changed: every changed pixel is covered, nothing unchanged is sent when it
// costs more than it saves (the damaged region cuts every box at each band it spans, and each
// piece costs a rectangle), and the pixels taken as shown are exactly the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "changes.h"

namespace {

constexpr std::int32_t w = 640, h = 360;

// What the boxes cost the server: one box alone is one rectangle; among others, each band it
// spans is a rectangle of its own.
std::int64_t cost(const std::vector<Rect>& boxes)
{
    std::int64_t sum = 0;
    for (const Rect& b : boxes) {
        std::int32_t pieces = boxes.size() == 1 ? 1 : (b.bottom + bandHeight - 1) / bandHeight - b.top / bandHeight;
        sum += requestPrice * pieces + area(b);
    }
    return sum;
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
    s.fill({10, 10, 20, 14}, 0xff00ff00);
    s.find();
    ASSERT_EQ(s.boxes.size(), 1u);
    // The same pixels drawn again are no change.
    s.fill({10, 10, 20, 14}, 0xff00ff00);
    s.find();
    EXPECT_TRUE(s.boxes.empty());
}

// A change's boxes are its columns in each band of rows it touches.
TEST(Changes, BoxesAreTheChangedColumnsOfEachBand)
{
    static_assert(bandHeight == 8);
    Scene s;
    s.fill({30, 30, 35, 36}, 0xccb4c4cc);  // across the edge of bands 3 and 4
    s.find();
    ASSERT_EQ(s.boxes.size(), 2u);
    EXPECT_TRUE(s.boxes[0].left == 30 && s.boxes[0].top == 24 && s.boxes[0].right == 35 && s.boxes[0].bottom == 32);
    EXPECT_TRUE(s.boxes[1].left == 30 && s.boxes[1].top == 32 && s.boxes[1].right == 35 && s.boxes[1].bottom == 40);
}

TEST(Changes, TheLastBandEndsAtTheBottom)
{
    constexpr std::int32_t height = 357;  // not a whole number of bands
    ChangeFinder finder;
    resetChanges(finder, w, height);
    std::vector<std::uint32_t> canvas(std::size_t{w} * height, 0);
    canvas[std::size_t{355} * w + 9] = 1;
    Rect whole{0, 0, w, height};
    std::vector<Rect> boxes;
    findChanges(finder, canvas.data(), &whole, 1, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].left == 9 && boxes[0].top == 352 && boxes[0].right == 10 && boxes[0].bottom == 357);
}

// Two small changes in one band go as one rectangle when the columns between them cost no
// more than a rectangle, else as two; changes in different bands never share one (the region
// would cut it anyway). A third change far from both, in the corner, keeps the whole canvas
// from being the cheapest answer.
TEST(Changes, TwoChangesJoinWhenOneRectangleCostsLess)
{
    struct Case {
        Rect a, b;
        std::size_t boxes;
    };
    const Case cases[] = {
        {{5, 5, 8, 8}, {600, 300, 603, 303}, 3},        // far apart
        {{0, 2, 10, 5}, {266, 3, 270, 7}, 2},           // a gap a rectangle's worth
        {{0, 2, 10, 5}, {267, 3, 270, 7}, 3},           // a column more
        {{300, 100, 305, 108}, {50, 101, 60, 107}, 3},  // given right to left, both across two bands
        {{5, 17, 8, 20}, {5, 40, 8, 43}, 3},            // above one another
        {{50, 20, 90, 22}, {10, 18, 60, 23}, 2},        // overlapping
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

// Changes spread over the canvas go as one rectangle per band they touch, or as the whole
// canvas once that costs less.
TEST(Changes, ChangesOverAllTheCanvas)
{
    struct Case {
        std::int32_t step;
        std::size_t boxes;
    };
    const Case cases[] = {
        {24, 15},  // dots in 15 of the 45 bands: 15 rows of the canvas's width cost less
        {6, 1},    // dots in every band: the whole canvas
    };
    for (const Case& c : cases) {
        Scene s;
        for (std::int32_t y = 0; y < h; y += c.step)
            for (std::int32_t x = 0; x < w; x += 12)
                s.fill({x, y, x + 3, y + 3}, 7);
        s.find();
        ASSERT_EQ(s.boxes.size(), c.boxes) << "step " << c.step;
        std::int32_t lastDotEnd = (w - 1) / 12 * 12 + 3;
        for (const Rect& b : s.boxes)
            EXPECT_TRUE(b.left == 0 && b.right == (c.boxes == 1 ? w : lastDotEnd)) << "step " << c.step;
        EXPECT_LE(cost(s.boxes), std::int64_t{w} * h + requestPrice) << "step " << c.step;
    }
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
        EXPECT_LE(cost(s.boxes), std::int64_t{w} * h + requestPrice) << "frame " << frame;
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

TEST(Changes, OnlyTheGivenAreasAreCompared)
{
    Scene s;
    s.fill({100, 96, 110, 104}, 3);
    s.fill({300, 200, 310, 210}, 3);
    Rect area{90, 90, 120, 120};
    findChanges(s.finder, s.canvas.data(), &area, 1, s.boxes);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].left, 100);
    EXPECT_EQ(s.finder.shown[std::size_t(205) * w + 305], 0u);
}

// Without the search the areas themselves go: each pixel of every area (clipped to the
// canvas) lies in a band-tall box, the boxes cost no more than the whole canvas, which goes
// as one rectangle when the bands would cost more, and the shown copy is left alone.
TEST(Changes, JoinedAreasCoverTheAreasAlone)
{
    struct Case {
        const char* name;
        std::vector<Rect> areas;
        bool whole;
    };
    std::vector<Rect> scattered;
    for (std::int32_t k = 0; k < 400; ++k)
        scattered.push_back({(k * 37) % (w - 4), (k * 53) % (h - 4), (k * 37) % (w - 4) + 4, (k * 53) % (h - 4) + 4});
    const Case cases[] = {
        {"none", {}, false},
        {"one flake across two bands", {{20, 6, 24, 11}}, false},
        {"two far apart in a band", {{0, 0, 4, 4}, {600, 2, 604, 6}}, false},
        {"hanging over the edges", {{-10, -3, 5, 2}, {630, 355, 700, 400}}, false},
        {"empty and inverted", {{50, 50, 50, 60}, {80, 80, 70, 90}}, false},
        {"flakes over all the canvas", scattered, true},
    };
    for (const Case& c : cases) {
        Scene s;
        s.finder.shown[0] = 9;
        joinAreas(s.finder, c.areas.data(), c.areas.size(), s.boxes);
        EXPECT_EQ(s.finder.shown[0], 9u) << c.name;
        if (c.whole) {
            ASSERT_EQ(s.boxes.size(), 1u) << c.name;
            EXPECT_EQ(area(s.boxes[0]), std::int64_t{w} * h) << c.name;
            continue;
        }
        EXPECT_LE(cost(s.boxes), std::int64_t{w} * h + requestPrice) << c.name;
        std::vector<char> inArea(std::size_t{w} * h, 0);
        for (const Rect& a : c.areas)
            for (std::int32_t y = std::max(a.top, 0); y < std::min(a.bottom, h); ++y)
                for (std::int32_t x = std::max(a.left, 0); x < std::min(a.right, w); ++x)
                    inArea[std::size_t(y) * w + x] = 1;
        for (const Rect& b : s.boxes) {
            EXPECT_EQ(b.top % bandHeight, 0) << c.name;
            EXPECT_EQ(b.bottom, std::min(b.top + bandHeight, h)) << c.name;
        }
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                if (inArea[std::size_t(y) * w + x]) {
                    ASSERT_TRUE(s.covered(x, y)) << c.name << " pixel " << x << "," << y;
                }
        if (c.areas.empty()) {
            EXPECT_TRUE(s.boxes.empty());
        }
    }
}

// A finder that only joins keeps no copy of the screen, and joins the gaps its own price
// pays for: GNOME Shell's areas cost more than the X server's rectangles.
TEST(Changes, JoinsFollowTheFindersPrice)
{
    struct Case {
        std::int64_t price;
        std::int32_t gap;  // columns between two flakes of one band
        std::size_t boxes;
    };
    const Case cases[] = {
        {requestPrice, 256, 1},
        {requestPrice, 257, 2},
        {shellAreaPrice, 1500, 1},
        {shellAreaPrice, 1501, 2},
    };
    for (const Case& c : cases) {
        ChangeFinder joins;
        resetJoins(joins, 4000, 64);
        joins.price = c.price;
        EXPECT_TRUE(joins.shown.empty());
        const Rect areas[] = {{0, 0, 4, 8}, {4 + c.gap, 0, 8 + c.gap, 8}};
        std::vector<Rect> boxes;
        joinAreas(joins, areas, 2, boxes);
        EXPECT_EQ(boxes.size(), c.boxes) << "price " << c.price << ", gap " << c.gap;
    }
}

}  // namespace
