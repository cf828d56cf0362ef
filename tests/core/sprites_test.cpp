// The snowplough, the shoveller and the heap they push, as pixel facts.
#include <cmath>

#include "canvas_fixture.h"
#include "paint.h"
#include "palette.h"

namespace {

// Moments of the figure's clock: sin(now / 55) is 0, near +1 and near -1.
constexpr unsigned long long legsTogether = 86;   // s = 2
constexpr unsigned long long legsApart = 259;     // s = -2
// sin(now / 72) near +1: the shovel hangs 3 rows lower.
constexpr unsigned long long shovelDown = 113;

class Sprites : public CanvasTest {
protected:
    static constexpr int x = 100;
    static constexpr int y = 80;

    Actor actor(bool shoveller, int direction)
    {
        Actor a;
        a.shoveller = shoveller;
        a.direction = direction;
        // Gives 100.9: rounding instead of truncating would move every expected column one to the
        // right.
        a.x = x + 0.9f;  // truncated toward zero
        // With no wait the figure walks; the leg test sets a wait to make it stand.
        a.wait = 0;
        return a;
    }
};

TEST_F(Sprites, PloughFacesBothWaysWithOnlyItsBladeTurning)
{
    struct Case { int direction, bladeFirst; };
    // The blade covers the half-open range 12 to 16 ahead of x, which mirrors to -16 to -12. That
    // is why the left-facing blade starts at x - 16 and not x - 15. The cab, window and body keep
    // the same columns in both directions.
    for (Case c : {Case{+1, x + 12}, Case{-1, x - 16}}) {
        // drawActor paints over what is already there, so without this the previous case's pixels
        // would be counted too.
        std::fill_n(pixels, width * height, 0u);
        // At 240 ms the beacon is dark, which keeps its 15 pixels out of the total below.
        drawActor(actor(false, c.direction), y, 240, Shovel::still);
        EXPECT_EQ(span(y - 5, ploughBlade), std::make_pair(c.bladeFirst, c.bladeFirst + 3));
        EXPECT_EQ(rows(ploughBlade), std::make_pair(y - 9, y - 2));
        EXPECT_EQ(span(y - 14, cabWindow), std::make_pair(x - 5, x + 3));
        EXPECT_EQ(span(y - 18, ploughCab), std::make_pair(x - 7, x + 5));
        EXPECT_EQ(rows(ploughCab), std::make_pair(y - 18, y - 9));
        EXPECT_EQ(span(y - 4, navy), std::make_pair(x - 10, x + 10));  // three wheels in one run
        EXPECT_EQ(rows(navy), std::make_pair(y - 7, y - 1));
        EXPECT_EQ(span(y - 8, ploughBody), std::make_pair(x - 12, x + 11));
        // 414 stores; the cab covers the body's top row and the wheels its lower rows.
        EXPECT_EQ(written(), 323);
    }
}

TEST_F(Sprites, BeaconBlinksEvery240Milliseconds)
{
    struct Case { unsigned long long now; bool lit; };
    // Lit while now / 240 is even: 239 gives 0, 240 and 479 give 1, 480 gives 2. The cases sit on
    // both sides of each switch.
    for (Case c : {Case{0, true}, Case{239, true}, Case{240, false}, Case{479, false}, Case{480, true}}) {
        std::fill_n(pixels, width * height, 0u);
        drawActor(actor(false, +1), y, c.now, Shovel::still);
        EXPECT_EQ(count(beacon), c.lit ? 15 : 0) << c.now;
        if (c.lit) {
            EXPECT_EQ(span(y - 21, beacon), std::make_pair(x - 2, x + 2));
            EXPECT_EQ(rows(beacon), std::make_pair(y - 21, y - 19));
        }
        // The difference is exactly the beacon's 5 by 3 pixels, so it overlaps nothing else of the
        // plough.
        EXPECT_EQ(written(), c.lit ? 338 : 323);
    }
}

TEST_F(Sprites, FigureLegsStandAtRestAndScissorWhileWalking)
{
    // Each leg is two pixels wide. Walking, the left one starts at x - 3 + s and the right one at
    // x + 2 - s: with s = -2 they start at x - 5 and x + 4, with s = 2 they overlap in one run
    // from x - 1 to x + 1. While waiting they ignore the clock, which the 0.1 case checks at a
    // moment when they would otherwise be together.
    struct Case { float wait; unsigned long long now; int left0, left1, right0, right1; };
    for (Case c : {Case{1.0f, legsApart, x - 2, x - 1, x + 1, x + 2}, Case{0.1f, legsTogether, x - 2, x - 1, x + 1, x + 2},
                   Case{0, 0, x - 3, x - 2, x + 2, x + 3}, Case{0, legsTogether, x - 1, x + 1, x - 1, x + 1},
                   Case{0, legsApart, x - 5, x - 4, x + 4, x + 5}}) {
        std::fill_n(pixels, width * height, 0u);
        Actor a = actor(true, +1);
        a.wait = c.wait;
        drawActor(a, y, c.now, Shovel::still);
        // Rows above y-5 may be crossed by the shovel's handle.
        for (int row = y - 5; row <= y - 1; ++row) {
            std::pair<int, int> s = span(row, legs);
            EXPECT_EQ(s.first, c.left0) << "now " << c.now << " row " << row;
            EXPECT_EQ(s.second, c.right1) << "now " << c.now << " row " << row;
            int inside = 0;
            // span gives only the outer edges, so the pixels between them are counted to tell two
            // legs with a gap (4) from one merged run (3).
            for (int col = c.left0; col <= c.right1; ++col)
                inside += at(col, row) == legs;
            bool apart = c.left1 + 1 < c.right0;
            EXPECT_EQ(inside, apart ? 4 : c.right1 - c.left0 + 1);
        }
        if (c.left0 == x - 2) {  // at rest the coat covers the legs' top row
            EXPECT_EQ(rows(legs), std::make_pair(y - 6, y - 1));
        }
    }
    std::fill_n(pixels, width * height, 0u);
    drawActor(actor(true, +1), y, 0, Shovel::still);
    EXPECT_EQ(written(), 221);  // 259 stores, partly over each other
}

TEST_F(Sprites, ShovelSwingsWhileBuildingAndAtACrash)
{
    struct Case { Shovel shovel; int lift; std::uint32_t colour; };
    // All three are drawn at the same moment, so the still shovel's lift of 0 shows that it
    // ignores the clock.
    for (Case c : {Case{Shovel::still, 0, shovelColour}, Case{Shovel::building, 3, shovelColour},
                   Case{Shovel::crash, 3, crashShovel}}) {
        for (int direction : {+1, -1}) {
            std::fill_n(pixels, width * height, 0u);
            drawActor(actor(true, direction), y, shovelDown, c.shovel);
            int t = y + c.lift;
            // Blade rows t-4..t-2; the handle's last block reaches rows t-2..t-1.
            int bladeFirst = direction > 0 ? x + 8 : x - 12;
            EXPECT_EQ(span(t - 2, c.colour), std::make_pair(bladeFirst, bladeFirst + 4));
            EXPECT_EQ(rows(c.colour), std::make_pair(t - 9, t - 1));
            std::pair<int, int> handleTop = span(t - 9, c.colour);
            // The block's first column is x + 3 · direction, so its left edge is mirrored rather
            // than the whole block.
            EXPECT_EQ(handleTop.first, direction > 0 ? x + 3 : x - 3);
            // The other shovel colour must be absent, or a crash shovel drawn in both colours
            // would pass.
            EXPECT_EQ(count(c.colour == shovelColour ? crashShovel : shovelColour), 0);
        }
    }
}

TEST_F(Sprites, HeapGrowsWithTheSquareRootOfTheLoad)
{
    struct Case { float load; int a, b, pixels; };
    // a and b are the heap's semi-axes, which stop growing at 13 and 6. The 1e30 case needs the
    // limit applied before any conversion to int, since converting a float that large is
    // undefined.
    for (Case c : {Case{0.01f, 2, 1, 7}, Case{1, 3, 1, 9}, Case{10, 7, 3, 65}, Case{47.3f, 13, 6, 243},
                   Case{100, 13, 6, 243}, Case{1e30f, 13, 6, 243}}) {
        for (int direction : {+1, -1}) {
            std::fill_n(pixels, width * height, 0u);
            Actor a = actor(false, direction);
            a.load = c.load;
            drawActor(a, y, 0, Shovel::still);
            // The centre moves ahead as the heap grows: load 10 facing right gives 100 + 3 + 12 =
            // 115, so columns 108 to 122 and rows 74 to 80, with the bottom staying on the snow
            // line.
            int centre = x + (c.b + 12) * direction;
            EXPECT_EQ(count(heap), c.pixels) << c.load;
            EXPECT_EQ(span(y - c.b, heap), std::make_pair(centre - c.a, centre + c.a)) << c.load;
            EXPECT_EQ(rows(heap), std::make_pair(y - 2 * c.b, y)) << c.load;
        }
    }
    // Comparisons with NaN are false, so drawing must depend on the load being above zero;
    // skipping only loads at or below zero would let NaN through.
    for (float none : {0.0f, -3.0f, std::nanf("")}) {
        std::fill_n(pixels, width * height, 0u);
        Actor a = actor(false, +1);
        a.load = none;
        drawActor(a, y, 0, Shovel::still);
        EXPECT_EQ(count(heap), 0);
    }
}

TEST_F(Sprites, ActorAtTheCanvasEdgeShowsOnlyItsVisiblePart)
{
    Actor a = actor(false, -1);
    // Rounding down would give -1 and shift the visible columns. With x at 0, the blade (-16 to
    // -13) and the heap (-31 to -5) lie wholly off the canvas.
    a.x = -0.7f;  // truncates to 0
    a.load = 100;
    drawActor(a, y, 0, Shovel::still);
    EXPECT_EQ(span(y - 8, ploughBody), std::make_pair(0, 11));
    EXPECT_EQ(span(y - 18, ploughCab), std::make_pair(0, 5));
    EXPECT_EQ(count(ploughBlade), 0);
    EXPECT_EQ(count(heap), 0);
    // Nothing wraps into the end of the rows.
    for (int row = 0; row < height; ++row)
        EXPECT_EQ(at(width - 1, row), 0u) << row;

    std::fill_n(pixels, width * height, 0u);
    a = actor(true, +1);
    a.x = 3;
    drawActor(a, 24, 0, Shovel::still);  // the hat leaves the top of the canvas
    EXPECT_EQ(span(0, hat), std::make_pair(0, 7));
    for (int row = 0; row < height; ++row)
        EXPECT_EQ(at(width - 1, row), 0u) << row;

    std::fill_n(pixels, width * height, 0u);
    a.x = width - 2;
    drawActor(a, height + 10, 0, Shovel::still);  // only the upper body shows at the bottom right corner
    // The row is cut at the right edge. A store past it would land in column 0 of the next row,
    // which the loop below checks.
    EXPECT_EQ(span(height - 1, pink), std::make_pair(width - 6, width - 1));
    for (int row = 0; row < height; ++row)
        EXPECT_EQ(at(0, row), 0u) << row;
}

}  // namespace
